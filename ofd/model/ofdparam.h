#ifndef OFDPARAM_H
#define OFDPARAM_H

#include "ofd/model/ofdfileparam.h"

#include <QPointF>
#include <QRectF>
#include <QString>

// Package file names, "ofd:"-prefixed element names, layer types and the
// default line width of the format. Compared exactly, case included.
class OfdParam
{
public:
    OfdParam() {}

    static const QString xmlns_ofd;
    static const QString File_OfdRoot;
    static const QString File_OfdPublicRes;
    static const QString File_OfdDocumentRes;
    static const QString File_OfdPageRes;
    static const QString File_OfdResDir;
    static const QString OfdRoot_DocRoot;
    static const QString OfdDocument_Pages;
    static const QString OfdDocument_Page;
    static const QString OfdPage_Template;
    static const QString OfdPage_Area;
    static const QString OfdPage_PhysicalBox;
    static const QString OfdPage_Layer;
    static const QString OfdPage_TextObject;
    static const QString OfdPage_TextCode;
    static const QString OfdPage_PathObject;
    static const QString OfdPage_ImageObject;
    static const QString OfdPage_CompositeObject;
    static const QString OfdAttr_ID;
    static const QString LayerType_Body;
    static const QString LayerType_Foreground;
    static const QString LayerType_Background;
    // Default stroke width in millimetres, and the same at 96 dpi in pixels.
    static const double LineWidth;
    static const double LineWidth_Pixel;

    // Element name of a page box ("PhysicalBox", ...); "" for any other value.
    static QString GetAreaTypeName(EN_OFD_AreaType type);
};

// The press and current points of one mouse drag on a page scene.
struct MouseMoveRecord
{
    bool pressed = false;
    QPointF pressScenePos;
    QPointF currentScenePos;
    QPointF pressScreenPos;
    QPointF currentScreenPos;

    // Normalised rectangle spanned by the press and current points.
    QRectF GetMoveRect() const;
    QRectF GetMoveRectOfScreen() const;
};

#endif // OFDPARAM_H
