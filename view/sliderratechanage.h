#ifndef SLIDERRATECHANAGE_H
#define SLIDERRATECHANAGE_H

// Maps a zoom slider position to a zoom rate and back: rate 1.0 sits exactly
// in the middle of the slider, with one linear half from the minimum rate up
// to 1.0 and another from 1.0 up to the maximum rate. The owner sets the
// four bounds; the two functions are inverse to each other within them.
class SliderRateChanage
{
public:
    SliderRateChanage();

    double GetZoomRate(double sliderValue) const;
    // A fractional position.
    double GetSliderValue(double rate) const;
    // The whole slider position that shows the rate: rounded, not cut, so
    // that the position a rate came from is the one it goes back to
    // (truncating 47.99999 to 47 would stall the "+" step), and kept within
    // the slider.
    int GetSliderPosition(double rate) const;

    double sliderMin = 0;
    double sliderMax = 0;
    double rateMax = 0;
    double rateMin = 0;

private:
    double Middle() const { return (sliderMin + sliderMax) * 0.5; }
};

#endif // SLIDERRATECHANAGE_H
