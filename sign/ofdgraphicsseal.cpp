#include "sign/ofdgraphicsseal.h"

#include "common/logcategories.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "sign/ofdgraphicssealtip.h"
#include "sign/ofdsignaturecheck.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdxmlsignature.h"

#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Every edge finite and within the largest page.
bool IsDrawable(const QRectF& rect)
{
    const double limit = OfdPageScene::MaxPageSidePixels;
    for (const double edge : {rect.left(), rect.top(), rect.right(), rect.bottom()}) {
        if (!(std::fabs(edge) <= limit))
            return false;
    }
    return true;
}

const QColor OkColor(0, 128, 0);
const QColor FailColor(Qt::red);
// Not verified, nor failed.
const QColor UncheckedColor(204, 102, 0);

QColor OutcomeColor(const OfdSignatureCheckInfo& info)
{
    if (info.outcome == SignCheck_Unsupported)
        return UncheckedColor;
    return info.result ? OkColor : FailColor;
}

} // namespace

OfdGraphicsSeal::OfdGraphicsSeal()
{
    setAcceptHoverEvents(true);
}

OfdGraphicsSeal::~OfdGraphicsSeal() = default;

void OfdGraphicsSeal::SetSeal(QSharedPointer<OfdXmlSignature> value, QSharedPointer<OfdSignatureStampAnnot> stampAnnot)
{
    signature = value;
    stamp = stampAnnot;
}

bool OfdGraphicsSeal::IsPageLayerVisible()
{
    const QSharedPointer<PageLayerSelectInfo> choice = GetPageLayerSelectInfo();
    if (choice.isNull() || signature.isNull())
        return true;
    return choice->IsContainedSeal_Checked(signature->GetSignedValuePath());
}

QRectF OfdGraphicsSeal::GetTargetBoundary() const
{
    if (targetRect.isNull()) {
        QRectF target;
        QRectF share(0, 0, 1, 1);
        if (!stamp.isNull()) {
            QRectF boundary = OfdHelper::PasrseRect(stamp->Boundary);
            target = boundary;
            if (!stamp->Clip.isEmpty()) {
                const QRectF clip = OfdHelper::PasrseRect(stamp->Clip).translated(boundary.topLeft());
                target = boundary.intersected(clip);
            }
            OfdConvert::OfdMMToPixel(target);
            OfdConvert::OfdMMToPixel(boundary);
            // A stamp of no finite size, or larger than any page, is not
            // drawn: it would reach no pixel but cost every size taken from it.
            if (!IsDrawable(boundary) || !IsDrawable(target)) {
                qCDebug(lcSign) << "stamp" << stamp->ID << "of boundary" << stamp->Boundary << "clip"
                                << stamp->Clip << "not drawn";
                target = QRectF();
                boundary = QRectF();
            }
            boundarySize = boundary.size();
            // The share of the Boundary drawn is the share of the picture
            // drawn; a Boundary without area gives no scale: the whole
            // picture.
            if (!stamp->Clip.isEmpty() && boundary.width() > 0 && boundary.height() > 0) {
                share = QRectF((target.x() - boundary.x()) / boundary.width(),
                               (target.y() - boundary.y()) / boundary.height(), target.width() / boundary.width(),
                               target.height() / boundary.height());
            }
        }
        targetRect.reset(new QRectF(target));
        sourceShare = share;
    }
    return *targetRect;
}

QRectF OfdGraphicsSeal::GetSourceBoundary(const QSize& picture) const
{
    GetTargetBoundary();
    // The picture is drawn at the size it is shown: its pixels vary.
    const double width = picture.width();
    const double height = picture.height();
    return QRectF(sourceShare.x() * width, sourceShare.y() * height, sourceShare.width() * width,
                  sourceShare.height() * height);
}

QSizeF OfdGraphicsSeal::GetShownPictureSize(const QTransform& toDevice) const
{
    GetTargetBoundary();
    // The lengths of the Boundary's sides on the device, whatever the view's
    // rotation.
    return QSizeF(boundarySize.width() * std::hypot(toDevice.m11(), toDevice.m12()),
                  boundarySize.height() * std::hypot(toDevice.m21(), toDevice.m22()));
}

QRectF OfdGraphicsSeal::boundingRect() const
{
    return GetTargetBoundary();
}

void OfdGraphicsSeal::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const QRectF target = GetTargetBoundary();
    if (signature.isNull() || !IsVisible() || target.isEmpty())
        return;
    const QSharedPointer<OfdSignatureSeal> seal = signature->GetSignatureSeal();
    const QSharedPointer<OfdSealImage> picture = seal.isNull() ? QSharedPointer<OfdSealImage>() : seal->GetImage();
    const QSizeF shown = GetShownPictureSize(painter->deviceTransform());
    if (!picture.isNull() && picture->IsRasterToDecode(shown))
        DecodeScenePictures(painter);
    const QImage image = picture.isNull() ? QImage() : picture->Image(shown);
    if (image.isNull()) {
        PaintEmptyFrame(painter, target);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->drawImage(target, image, GetSourceBoundary(image.size()));
    painter->restore();
}

void OfdGraphicsSeal::DecodeScenePictures(QPainter* painter)
{
    if (scene() == nullptr)
        return;
    // What this pass draws: the part of the scene the painter's clip leaves
    // (a view repaints what was exposed), all of it without a clip.
    const QRectF drawn = painter->hasClipping() ? mapRectToScene(painter->clipBoundingRect()) : QRectF();
    // Every seal of the page is drawn at the same scale.
    const QTransform toDevice = painter->deviceTransform();
    // This seal and those drawn after it, in the order they are drawn, so
    // that the pictures made first are the first wanted and are still held
    // when their turn comes.
    QList<QPair<OfdSealImage*, QSizeF> > pictures;
    bool reached = false;
    for (QGraphicsItem* item : scene()->items(Qt::AscendingOrder)) {
        reached = reached || item == this;
        OfdGraphicsSeal* seal = reached ? dynamic_cast<OfdGraphicsSeal*>(item) : nullptr;
        if (seal == nullptr || seal->signature.isNull() || !seal->IsVisible()
            || (!drawn.isNull() && !seal->sceneBoundingRect().intersects(drawn)))
            continue;
        const QSharedPointer<OfdSignatureSeal> parsed = seal->signature->GetSignatureSeal();
        const QSharedPointer<OfdSealImage> picture = parsed.isNull() ? QSharedPointer<OfdSealImage>() : parsed->GetImage();
        if (!picture.isNull())
            pictures.append({picture.data(), seal->GetShownPictureSize(toDevice)});
    }
    OfdSealImage::DecodeAtOnce(pictures);
}

void OfdGraphicsSeal::PaintEmptyFrame(QPainter* painter, const QRectF& target)
{
    // Where the picture cannot be shown the stamp still shows where the
    // seal is and whether it verified.
    const QSharedPointer<OfdSignatureCheckInfo> info = GetCheckInfo();
    const QColor color = OutcomeColor(*info);
    painter->save();
    QPen pen(color, 1.5);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(target.adjusted(0.75, 0.75, -0.75, -0.75));
    QFont font(QString::fromLatin1(sealTipFontName));
    font.setPixelSize(qBound(6, int(target.height() / 6), 14));
    painter->setFont(font);
    painter->drawText(target, Qt::AlignCenter, QStringLiteral("验证:") + info->resultText);
    painter->restore();
}

QSharedPointer<OfdSignatureCheckInfo> OfdGraphicsSeal::GetCheckInfo()
{
    if (checkInfo.isNull())
        checkInfo = signature->GetCheckInfo();
    return checkInfo;
}

// ---- tip

void OfdGraphicsSeal::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ShowSealTip(VisibleSceneArea(event->widget()), event->scenePos(), event->widget());
    OfdGraphicsItem::hoverEnterEvent(event);
}

void OfdGraphicsSeal::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (tip != nullptr)
        tip->hide();
    OfdGraphicsItem::hoverLeaveEvent(event);
}

void OfdGraphicsSeal::ShowSealTip(const QRectF& area, const QPointF& pointer, QWidget* viewport)
{
    if (signature.isNull() || scene() == nullptr)
        return;
    if (tip == nullptr) {
        tip = CreateVisualSealTip();
        scene()->addItem(tip);
    }
    tip->InitShow();
    tip->SetShownOn(viewport);
    // The view may have scrolled since the last hover: placed anew.
    tip->SetShowArea(area, pointer);
    tip->setVisible(true);
    tip->update();
}

QRectF OfdGraphicsSeal::VisibleSceneArea(QWidget* viewport)
{
    QGraphicsView* view = viewport == nullptr ? nullptr : qobject_cast<QGraphicsView*>(viewport->parentWidget());
    if (view == nullptr || view->viewport() != viewport)
        return QRectF();
    QRect shown(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    for (QWidget* outer = viewport->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        shown &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
        if (outer->isWindow())
            break;
    }
    if (shown.isEmpty())
        return QRectF();
    const QRect local(viewport->mapFromGlobal(shown.topLeft()), shown.size());
    return view->mapToScene(local).boundingRect();
}

OfdGraphicsSealTip* OfdGraphicsSeal::CreateVisualSealTip()
{
    OfdGraphicsSealTip* sealTip = new OfdGraphicsSealTip;
    sealTip->setPos(pos());
    sealTip->setZValue(100);
    const QRectF target = GetTargetBoundary();
    sealTip->SetStartPoint(QPointF(target.x() + target.width() / 2, target.y() + target.height() * 2 / 3));
    sealTip->SetHeader(QStringLiteral("电子印章信息"));

    const QSharedPointer<OfdSignatureCheckInfo> info = GetCheckInfo();
    sealTip->AddText(QStringLiteral("验证:"), info->resultText, Qt::black, OutcomeColor(*info));
    // What failed or could not be checked, in full, a row each.
    const QStringList reasons = info->Reasons();
    for (int i = 0; i < reasons.size(); ++i)
        sealTip->AddText(i == 0 ? QStringLiteral("原因:") : QString(), reasons.at(i));
    sealTip->AddText(QStringLiteral("签章标准:"), info->standardText);
    sealTip->SetTextMaxLen(30);
    const QSharedPointer<OfdSignatureSeal> seal = signature->GetSignatureSeal();
    if (!seal.isNull()) {
        sealTip->AddText(QStringLiteral("厂商ID:"), seal->GetVid());
        sealTip->AddText(QStringLiteral("印章类型:"), seal->GetSealType());
        sealTip->AddText(QStringLiteral("印章标识:"), seal->GetEsID());
        sealTip->AddText(QStringLiteral("印章名称:"), seal->GetSealName());
        sealTip->AddText(QStringLiteral("制作日期:"), seal->GetSealCreateDate());
        sealTip->AddText(QStringLiteral("有效起始日期:"), seal->GetSealValidStart());
        sealTip->AddText(QStringLiteral("有效结束日期:"), seal->GetSealValidEnd());
    }
    if (!signature->GetSignedValue().isNull())
        sealTip->AddText(QStringLiteral("签章时间:"), info->signTime);
    return sealTip;
}
