/*
 * Defines the shared names and defaults of the OFD model, and the geometry of a mouse drag. Each
 * QString constant is built once at static initialisation and is compared against package entry
 * and element names elsewhere. GetAreaTypeName maps a page box enum value to its element name.
 * MouseMoveRecord turns the two recorded corners of a drag into rectangles in scene or screen
 * coordinates.
 */
#include "ofd/model/ofdparam.h"

#include "common/qthelper.h"

const QString OfdParam::xmlns_ofd = QStringLiteral("xmlns:ofd");
const QString OfdParam::File_OfdRoot = QStringLiteral("OFD.xml");
const QString OfdParam::File_OfdPublicRes = QStringLiteral("PublicRes.xml");
const QString OfdParam::File_OfdDocumentRes = QStringLiteral("DocumentRes.xml");
const QString OfdParam::File_OfdPageRes = QStringLiteral("PageRes.xml");
const QString OfdParam::File_OfdResDir = QStringLiteral("Res");
const QString OfdParam::OfdRoot_DocRoot = QStringLiteral("ofd:DocRoot");
const QString OfdParam::OfdDocument_Pages = QStringLiteral("ofd:Pages");
const QString OfdParam::OfdDocument_Page = QStringLiteral("ofd:Page");
const QString OfdParam::OfdPage_Template = QStringLiteral("ofd:Template");
const QString OfdParam::OfdPage_Area = QStringLiteral("ofd:Area");
const QString OfdParam::OfdPage_PhysicalBox = QStringLiteral("ofd:PhysicalBox");
const QString OfdParam::OfdPage_Layer = QStringLiteral("ofd:Layer");
const QString OfdParam::OfdPage_TextObject = QStringLiteral("ofd:TextObject");
const QString OfdParam::OfdPage_TextCode = QStringLiteral("ofd:TextCode");
const QString OfdParam::OfdPage_PathObject = QStringLiteral("ofd:PathObject");
const QString OfdParam::OfdPage_ImageObject = QStringLiteral("ofd:ImageObject");
const QString OfdParam::OfdPage_CompositeObject = QStringLiteral("ofd:CompositeObject");
const QString OfdParam::OfdAttr_ID = QStringLiteral("ID");
const QString OfdParam::LayerType_Body = QStringLiteral("Body");
const QString OfdParam::LayerType_Foreground = QStringLiteral("Foreground");
const QString OfdParam::LayerType_Background = QStringLiteral("Background");
const double OfdParam::LineWidth = 0.353;
// Equals LineWidth converted at 96 pixels per 25.4 mm: 0.353 × 96 / 25.4 ≈ 1.3342.
const double OfdParam::LineWidth_Pixel = 1.3341732283464567;

// Names are matched to the four enum values exactly; a value outside those cases falls out of the
// switch to the empty string below.
QString OfdParam::GetAreaTypeName(EN_OFD_AreaType type)
{
    switch (type) {
    case OFD_AreaType_PhysicalBox:
        return QStringLiteral("PhysicalBox");
    case OFD_AreaType_ApplicationBox:
        return QStringLiteral("ApplicationBox");
    case OFD_AreaType_ContentBox:
        return QStringLiteral("ContentBox");
    case OFD_AreaType_BleedBox:
        return QStringLiteral("BleedBox");
    }
    return QString(QLatin1String(""));
}

QRectF MouseMoveRecord::GetMoveRect() const
{
    return QtHelper::PointToRect(pressScenePos, currentScenePos);
}

// Same as GetMoveRect, but spanned by the screen positions recorded at the press and now.
QRectF MouseMoveRecord::GetMoveRectOfScreen() const
{
    return QtHelper::PointToRect(pressScreenPos, currentScreenPos);
}
