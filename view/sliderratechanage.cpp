/*
 * Converts between slider positions and zoom rates with two linear pieces that meet at rate 1.0 in
 * the slider's middle.
 */
#include "view/sliderratechanage.h"

#include <QtGlobal>

#include <cmath>

SliderRateChanage::SliderRateChanage() = default;

double SliderRateChanage::GetZoomRate(double sliderValue) const
{
    const double middle = Middle();
    if (sliderValue == middle)
        return 1.0;
    // Example with a slider from 0 to 100 and rates from 0.1 to 4: position 75 gives 1 + 25 * 3 /
    // 50 = 2.5, and position 25 gives 0.55.
    if (sliderValue > middle)
        return 1.0 + (sliderValue - middle) * (rateMax - 1.0) / (sliderMax - middle);
    return rateMin + (sliderValue - sliderMin) * (1.0 - rateMin) / (middle - sliderMin);
}

double SliderRateChanage::GetSliderValue(double rate) const
{
    const double middle = Middle();
    if (rate == 1.0)
        return middle;
    if (rate > 1.0)
        return middle + (rate - 1.0) * (sliderMax - middle) / (rateMax - 1.0);
    return sliderMin + (rate - rateMin) * (middle - sliderMin) / (1.0 - rateMin);
}

int SliderRateChanage::GetSliderPosition(double rate) const
{
    // A NaN or infinite rate falls back to the middle position.
    if (!std::isfinite(rate))
        return qRound(Middle());
    const double position = qBound(sliderMin, GetSliderValue(rate), sliderMax);
    return int(std::lround(position));
}
