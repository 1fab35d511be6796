#ifndef OFDCREATORRES_H
#define OFDCREATORRES_H

#include "ofd/writer/ofdcreatorfile.h"

#include <QHash>

class OfdTypeColorSpace;
class OfdTypeFont;
class OfdTypeMultiMedia;

// The kinds of resource a resource part holds, with their containers.
enum EN_OfdResKind {
    OfdResKind_Font = 0,          // Fonts/Font, file in the FontFile child
    OfdResKind_ColorSpace = 1,    // ColorSpaces/ColorSpace, file in the Profile attribute
    OfdResKind_DrawParam = 2,     // DrawParams/DrawParam
    OfdResKind_MultiMedia = 3,    // MultiMedias/MultiMedia, file in the MediaFile child
    OfdResKind_CompositeGraphicUnit = 4, // CompositeGraphicUnits/CompositeGraphicUnit
};

// Writer of one resource part (PublicRes.xml for fonts and colour spaces,
// DocumentRes.xml for draw parameters, multimedia and composite units) and
// of the resource files that go with it, under "Res" beside the part. Every
// resource gets a new ID from the owner; a font or colour space equal to one
// already written (every attribute but the ID, and the whole bytes of its
// file) is not written twice.
class OfdCreatorRes : public OfdCreatorFile
{
public:
    static const QString BaseLoc; // "Res"

    OfdCreatorRes();
    ~OfdCreatorRes() override;

    // Root "Res" with BaseLoc "Res" and the namespace.
    void Init();

    // ---- resources described by the model's types (new pages, OCR)
    // The ID of an equal font already written, else of a new one.
    int AddFont(const QSharedPointer<OfdTypeFont>& font);
    // The ID of an equal font already written; 0 when none.
    int GetFontId(const QSharedPointer<OfdTypeFont>& font);
    // Writes the font under that ID (ID, FamilyName, FontName, the Serif,
    // Bold and Italic flags that are set, FontFile) and queues its file.
    QSharedPointer<XmlNode> AddFont(int id, const QSharedPointer<OfdTypeFont>& font);
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace>& colorSpace);
    // Always a new entry: ID, Type, Format (when not empty), MediaFile.
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia>& media);

    // ---- resources copied from another package (merge)
    // element: the resource element with every reference inside it already
    // in the new package's numbers; its ID is set here. hasFile: the element
    // names a file (FontFile, MediaFile or Profile), whose bytes are data and
    // whose new name keeps the extension of fileName; or, when stored is
    // given, the file is that one (a damaged entry as its package stores
    // it), under the new name. Fonts and colour spaces equal to one already
    // written give that one's ID.
    int AddResource(EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                    const QString& fileName, const QByteArray& data, bool hasFile,
                    const QSharedPointer<OfdFileInfo>& stored = QSharedPointer<OfdFileInfo>());
    // The same under an ID the caller drew already (a draw parameter or
    // composite unit whose content names it); never shared.
    void AddResourceWithId(int id, EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                           const QString& fileName, const QByteArray& data, bool hasFile);

    // Package path of a file of this part: "<part folder>/Res/<name>".
    QString GetResFullPath(const QString& name) const;
    // "<name before its last dot>_<id><last dot on>" of the last segment of
    // name ("a.b.jpg", 7 -> "a.b_7.jpg"; "LICENSE", 3 -> "LICENSE_3"); "/",
    // "\", ":" and control characters cannot get in, and a name of dots
    // alone becomes "res".
    static QString CreateNewFileName(const QString& id, const QString& name);
    // The last segment of name as a file name of the package: "/", "\",
    // ":" and control characters cannot get in, nor blanks at its ends;
    // dots alone give "res".
    static QString SafeFileName(const QString& name);

    // The part, then the media and profile files, then the font files.
    QList<QSharedPointer<OfdFileInfo> > GetFileInfo() override;

private:
    QSharedPointer<XmlNode> GetContainer(EN_OfdResKind kind);
    // Sharing key of a font or colour space: its attributes but the ID and
    // the file reference, its children, and a digest of its file.
    static QByteArray ShareKey(EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                               const QByteArray& data, bool hasFile);
    void WriteResource(int id, EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                       const QString& fileName, const QByteArray& data, bool hasFile,
                       const QSharedPointer<OfdFileInfo>& stored = QSharedPointer<OfdFileInfo>());
    static QSharedPointer<XmlNode> FontElement(const QSharedPointer<OfdTypeFont>& font);

    QList<QSharedPointer<OfdFileInfo> > mediaFiles;
    QList<QSharedPointer<OfdFileInfo> > fontFiles;
    QHash<QByteArray, int> sharedIds;
};

#endif // OFDCREATORRES_H
