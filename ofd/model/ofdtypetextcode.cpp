#include "ofd/model/ofdtypetextcode.h"

#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdxmlname.h"

QString GetTextDeltaList(const QList<double>& values)
{
    return OfdHelper::NumberListText(values);
}

namespace {

// Position step k of a character inside a TextCode.
void advance(const QList<double>& deltas, int k, double& value)
{
    if (deltas.isEmpty())
        return;
    value += k < deltas.size() ? deltas.at(k) : deltas.last();
}

double sum(const QList<double>& values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

} // namespace

// ---- OfdTypeTextCode

OfdTypeTextCode::OfdTypeTextCode() = default;
OfdTypeTextCode::~OfdTypeTextCode() = default;

void OfdTypeTextCode::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    X = node->GetAttr_Double(OfdXmlName::X, 0);
    Y = node->GetAttr_Double(OfdXmlName::Y, 0);
    OfdHelper::ParseDeltaDoubleValue(node->GetAttr(OfdXmlName::DeltaX), DeltaX);
    OfdHelper::ParseDeltaDoubleValue(node->GetAttr(OfdXmlName::DeltaY), DeltaY);
    text = node->GetText();
}

void OfdTypeTextCode::SetPrePostion(double x, double y)
{
    preX = x;
    preY = y;
}

void OfdTypeTextCode::GetLastPostion(double& x, double& y) const
{
    x = X + sum(DeltaX);
    y = Y + sum(DeltaY);
}

bool OfdTypeTextCode::GetChar(int i, QChar& ch, double& x, double& y, int shift) const
{
    ch = i >= 0 && i < text.size() ? text.at(i) : QChar(0);
    if (i <= 0) {
        x = X;
        y = Y;
        return true;
    }
    const int k = qMax(0, i - 1 - shift);
    advance(DeltaX, k, x);
    advance(DeltaY, k, y);
    return true;
}

QString OfdTypeTextCode::GetTextDeltaX() const
{
    if (textCodeIndex == 0)
        return GetTextDeltaList(DeltaX);
    return GetTextDeltaList(QList<double>{X - preX} + DeltaX);
}

QString OfdTypeTextCode::GetTextDeltaY() const
{
    if (textCodeIndex == 0)
        return GetTextDeltaList(DeltaY);
    return GetTextDeltaList(QList<double>{Y - preY} + DeltaY);
}

// ---- OfdTypeTextCodeManage

OfdTypeTextCodeManage::OfdTypeTextCodeManage() = default;
OfdTypeTextCodeManage::~OfdTypeTextCodeManage() = default;

void OfdTypeTextCodeManage::ParseXml(const QSharedPointer<XmlNode>& node)
{
    QSharedPointer<OfdTypeTextCode> code = QSharedPointer<OfdTypeTextCode>::create();
    code->SetTextCodeIndex(textCodes.size());
    if (!textCodes.isEmpty()) {
        double x = 0;
        double y = 0;
        textCodes.last()->GetLastPostion(x, y);
        code->SetPrePostion(x, y);
    }
    code->ParseXml(node);
    textCodes.append(code);
}

int OfdTypeTextCodeManage::GetCharCount() const
{
    int count = 0;
    for (const QSharedPointer<OfdTypeTextCode>& code : textCodes)
        count += code->GetCharCount();
    return count;
}

bool OfdTypeTextCodeManage::GetChar(int i, QChar& ch, double& x, double& y, int shift) const
{
    int j = i;
    for (const QSharedPointer<OfdTypeTextCode>& code : textCodes) {
        if (j < code->GetCharCount())
            return code->GetChar(j, ch, x, y, shift);
        j -= code->GetCharCount();
    }
    return false;
}

QString OfdTypeTextCodeManage::GetText() const
{
    QString text;
    for (const QSharedPointer<OfdTypeTextCode>& code : textCodes)
        text += code->GetText();
    return text;
}

QString OfdTypeTextCodeManage::GetTextDeltaX() const
{
    return JoinDeltas(&OfdTypeTextCode::GetTextDeltaX);
}

QString OfdTypeTextCodeManage::GetTextDeltaY() const
{
    return JoinDeltas(&OfdTypeTextCode::GetTextDeltaY);
}

QString OfdTypeTextCodeManage::JoinDeltas(QString (OfdTypeTextCode::*deltas)() const) const
{
    if (textCodes.size() == 1)
        return (textCodes.first().data()->*deltas)();
    QString text;
    for (const QSharedPointer<OfdTypeTextCode>& code : textCodes) {
        if (!text.isEmpty())
            text += OfdHelper::Separator;
        text += (code.data()->*deltas)();
    }
    return text;
}

float OfdTypeTextCodeManage::GetStartX() const
{
    return textCodes.isEmpty() ? 0.0f : float(textCodes.first()->GetX());
}

float OfdTypeTextCodeManage::GetStartY() const
{
    return textCodes.isEmpty() ? 0.0f : float(textCodes.first()->GetY());
}

// ---- OfdTypeCGTransform

void OfdTypeCGTransform::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    CodePosition = node->GetAttr(QStringLiteral("CodePosition"));
    CodeCount = node->GetAttr_Int(QStringLiteral("CodeCount"), 0);
    GlyphCount = node->GetAttr_Int(QStringLiteral("GlyphCount"), 0);
    const QSharedPointer<XmlNode> glyphs = node->GetChildByName(OfdXmlName::Glyphs);
    if (!glyphs.isNull())
        glyphText = glyphs->GetText();
    // The glyph text splits like every other number list: producers wrap long
    // lists over lines.
    if (GlyphCount > 0)
        glyphList = OfdHelper::SplitList(glyphText);
}

int OfdTypeCGTransform::GetGlyphIndex(int i) const
{
    if (glyphList.isEmpty() || i > GlyphCount || i < 0 || i >= glyphList.size())
        return -1;
    return int(glyphList.at(i).toUInt(nullptr, 10));
}
