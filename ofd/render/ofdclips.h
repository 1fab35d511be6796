#ifndef OFDCLIPS_H
#define OFDCLIPS_H

#include <QList>
#include <QPainterPath>
#include <QSharedPointer>
#include <QTransform>

class OfdTypeAbbreviatedData;
class OfdTypeCTM;
class XmlNode;

// The "Path" of a clip area: abbreviated data in the area's space, placed by
// its Boundary origin and the area's CTM.
class OfdClipPath
{
public:
    OfdClipPath();
    ~OfdClipPath();

    // Adds the element's Boundary origin (pixels) to transform in place, so a
    // point p maps to transform(p + origin); returns a copy of the result.
    QTransform BoundaryTransform(const QSharedPointer<XmlNode>& node, QTransform& transform);
    void Parse(const QSharedPointer<XmlNode>& node, QTransform& transform);
    // Pixels, final; null without "AbbreviatedData".
    QSharedPointer<QPainterPath> GetPainterPath() const { return painterPath; }

private:
    QSharedPointer<XmlNode> node;
    QSharedPointer<OfdTypeAbbreviatedData> data;
    QSharedPointer<QPainterPath> painterPath;
};

// One "Area" of a clip: a path with an optional matrix.
class OfdClipArea
{
public:
    OfdClipArea();
    ~OfdClipArea();

    void Parse(const QSharedPointer<XmlNode>& node);
    QSharedPointer<QPainterPath> GetPainterPath() const;

private:
    QSharedPointer<OfdClipPath> path;
    QSharedPointer<OfdTypeCTM> ctm;
};

// One "Clip": the union of its areas, each placed and filled by its own
// matrix, Boundary and Rule.
class OfdClip
{
public:
    OfdClip();
    ~OfdClip();

    void Parse(const QSharedPointer<XmlNode>& node);
    // Null when no area has a path.
    QSharedPointer<QPainterPath> GetPainterPath() const;

private:
    QList<QSharedPointer<OfdClipArea> > areas;
};

// A "Clips" element: each clip narrows the region in turn (the intersection
// of the clips), applied before (TransFlag false) or after (true) the
// object's CTM. Without a TransFlag the clips are read after the CTM unless
// only the other reading leaves some of the object (ChooseUnflaggedSpace).
class OfdClips
{
public:
    OfdClips();
    ~OfdClips();

    void Parse(const QSharedPointer<XmlNode>& node);
    void ParseAttr(const QSharedPointer<XmlNode>& node);
    bool GetTransFlag() const { return transFlag; }
    // Clips without a written TransFlag: read before the object's CTM when,
    // after it, they would leave nothing of the box the object's Boundary
    // keeps (in the Boundary's space, pixels) while before it they keep
    // some of it. Some writers give such clips in the Boundary's space.
    void ChooseUnflaggedSpace(const QRectF& box, const QTransform& ctm);
    // Null when no clip has a path; a non-null result is kept.
    QSharedPointer<QPainterPath> GetPainterPath();
    QSharedPointer<QPainterPath> GetPainterPathInner() const;

private:
    bool transFlag = true;
    bool transFlagWritten = false;
    QList<QSharedPointer<OfdClip> > clips;
    QSharedPointer<QPainterPath> painterPath;
};

#endif // OFDCLIPS_H
