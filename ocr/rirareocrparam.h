#ifndef RIRAREOCRPARAM_H
#define RIRAREOCRPARAM_H

#include <QList>
#include <QSharedPointer>
#include <QString>

// One page image to recognise by the inference service.
struct TZ_HttpPostImageData
{
    // 0-based index of the page in the source document.
    int pageIndex = 0;
    // The page index as text when built; the image's file name once posted.
    QString imageId;
    // The image file's bytes in Base64.
    QString imageContent;
    // The image's package path as the image extraction gives it.
    QString imageFileName;
};

// One request: a data id that identifies its reply, and its one image.
struct TZ_HttpPostData
{
    int dataId = 0;
    QList<QSharedPointer<TZ_HttpPostImageData> > images;
};

// One reply: the request it answers (null when its data id matched no
// request), its network error (0 for none) and its body, empty on an error.
struct TZ_PostNetResult
{
    QSharedPointer<TZ_HttpPostData> request;
    int error = 0;
    // The HTTP status of the answer; 0 when none came.
    int httpStatus = 0;
    QString body;
};

#endif // RIRAREOCRPARAM_H
