/*
 * Element and attribute names used by the model classes to find nodes by name. OfdXmlDocument uses
 * them to walk Document.xml, OfdXmlPage uses them to walk page content, and other model classes
 * use them for their own parts. All members are static constants compared with XmlNode names and
 * attributes, so a misspelt constant makes the lookups that use it quietly find nothing.
 */
#ifndef OFDXMLNAME_H
#define OFDXMLNAME_H

#include <QString>

// Element and attribute names of the format as plain local names. Each
// constant holds its own name, except Text_true and Text_false.
class OfdXmlName
{
public:
    // The class only holds static constants; this constructor sets nothing.
    OfdXmlName() {}

    // These two are the exceptions named above: they hold attribute text values rather than
    // element names.
    static const QString Text_true;
    static const QString Text_false;
    // Page and template lookups read this attribute as a number with OfdHelper::StringToInt.
    static const QString ID;
    static const QString MaxUnitID;
    static const QString DrawParam;
    static const QString DrawParams;
    static const QString ColorSpaces;
    static const QString ColorSpace;
    static const QString Alpha;
    static const QString Value;
    static const QString ResourceID;
    static const QString Image;
    // The page's quick parse keeps its root's Area and Template children; Content marks where that
    // parse may stop.
    static const QString Area;
    static const QString PhysicalBox;
    static const QString CTM;
    static const QString Template;
    static const QString Content;
    // Each PageRes element's trimmed text is resolved against the page's content path to find a
    // page resource part.
    static const QString PageRes;
    // Only Layer children of a page's Content become layers; any other child of Content is
    // skipped.
    static const QString Layer;
    static const QString TextObject;
    static const QString PathObject;
    static const QString ImageObject;
    static const QString TemplateID;
    static const QString FillColor;
    static const QString StrokeColor;
    static const QString Fill;
    static const QString Rule;
    static const QString AbbreviatedData;
    static const QString Annotations;
    // OfdXmlDocument reads PageArea, TemplatePage, PublicRes and DocumentRes under this element.
    static const QString CommonData;
    static const QString Permissions;
    static const QString Page;
    // The document's page list: the Page children of Pages, in reading order.
    static const QString Pages;
    static const QString PageID;
    static const QString FileLoc;
    // The document looks template pages up under CommonData; their BaseLoc attribute gives the
    // content path.
    static const QString TemplatePage;
    static const QString PageArea;
    // For Page and TemplatePage this attribute's value is turned into a package path.
    static const QString BaseLoc;
    static const QString Document;
    static const QString MediaFile;
    static const QString MultiMedia;
    static const QString MultiMedias;
    static const QString Res;
    static const QString Format;
    static const QString Type;
    static const QString BitsPerComponent;
    static const QString Font;
    static const QString Fonts;
    static const QString FamilyName;
    static const QString FontName;
    static const QString FontFile;
    static const QString Serif;
    static const QString Bold;
    static const QString Italic;
    static const QString Size;
    static const QString X;
    static const QString Y;
    static const QString TextCode;
    static const QString DocID;
    static const QString CreationDate;
    static const QString Creator;
    // Both resource names select CommonData children whose text is a resource part path.
    static const QString PublicRes;
    static const QString DocumentRes;
    static const QString Signatures;
    static const QString Signature;
    static const QString SignedInfo;
    static const QString StampAnnot;
    static const QString Seal;
    static const QString SignedValue;
    static const QString PageRef;
    static const QString DocRoot;
    static const QString DocInfo;
    static const QString DocBody;
    static const QString DocType;
    static const QString Version;
    static const QString Name;
    static const QString CustomDatas;
    static const QString CustomData;
    static const QString Parameters;
    static const QString Parameter;
    static const QString Boundary;
    static const QString Clips;
    static const QString Clip;
    static const QString Provider;
    static const QString SignatureMethod;
    static const QString SignatureDateTime;
    static const QString References;
    static const QString Reference;
    static const QString Company;
    static const QString ProviderName;
    static const QString CheckMethod;
    static const QString FileRef;
    static const QString CheckValue;
    static const QString Annot;
    static const QString PageAnnot;
    static const QString Pattern;
    static const QString CellContent;
    static const QString XStep;
    static const QString YStep;
    static const QString Width;
    static const QString Height;
    static const QString ReflectMethod;
    static const QString Relative;
    static const QString RelativeTo;
    static const QString RGB;
    static const QString GRAY;
    static const QString CMYK;
    static const QString DeltaX;
    static const QString DeltaY;
    static const QString Path;
    static const QString CGTransform;
    static const QString Glyphs;
};

#endif // OFDXMLNAME_H
