#ifndef OFDCREATORFROMIMAGE_H
#define OFDCREATORFROMIMAGE_H

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

class OfdCreator;

// One image on a page: the encoded file, its format and extension ("png"
// when empty), its top-left corner and size on the page in millimetres.
class OfdCreatorImageParam
{
public:
    QByteArray data;
    QString format;
    QPointF position;
    QSizeF size;
};

// One page: its size in millimetres and its images, drawn in list order.
class OfdCreatorPageParam
{
public:
    double width = 0;
    double height = 0;
    QList<QSharedPointer<OfdCreatorImageParam> > images;
};

class OfdCreatorFromImageParam
{
public:
    QList<QSharedPointer<OfdCreatorPageParam> > pages;
};

// Builds an image-only OFD package from a description of its pages (the
// road of PDF conversion).
class OfdCreatorFromImage
{
public:
    OfdCreatorFromImage();
    ~OfdCreatorFromImage();

    // The package bytes, its IDs starting at 1; empty when zipping failed.
    // param must not be null.
    QByteArray CreateOfd(const QSharedPointer<OfdCreatorFromImageParam>& param);
    // Adds one page to the package being built by CreateOfd.
    void CreateOfdPage(const QSharedPointer<OfdCreatorPageParam>& page);

private:
    QSharedPointer<OfdCreator> creator;
};

#endif // OFDCREATORFROMIMAGE_H
