/*
 * Runs a job's Deal steps on a QThread until the job reports done or a stop is requested.
 */
#include "ocr/ocrthreaddeal.h"

OcrThreadDeal::OcrThreadDeal(QObject* parent)
    : QThread(parent)
{
}

OcrThreadDeal::~OcrThreadDeal()
{
    RequestStop();
    wait();
}

void OcrThreadDeal::run()
{
    running = true;
    bool done = false;
    while (callback != nullptr && !done && !stopRequested)
        callback->Deal(done);
    running = false;
}
