#ifndef OFDCREATORPARAM_H
#define OFDCREATORPARAM_H

#include <QString>

// Names shared by every package the writer builds.
class OfdCreatorParam
{
public:
    OfdCreatorParam() {}

    static const QString OFD_FileSlash;          // "/"
    static const QString OFD_FileNameRoot;       // "OFD.xml"
    static const QString OFD_FileNameDocument;   // "Document.xml"
    static const QString OFD_FileNamePublicRes;  // "PublicRes.xml"
    static const QString OFD_FileNameDocumentRes; // "DocumentRes.xml"
    static const QString OFD_Name;               // "OFD", the root element of OFD.xml
    static const QString OFD_NameSpace;          // "ofd", the prefix of every written element
    static const QString OFD_NameSpaceUrl;       // the OFD namespace URI
    // The URI early producers wrote before the format's was fixed; copied
    // elements in it are written in OFD_NameSpaceUrl.
    static const QString OFD_OlderNameSpaceUrl;
    // Whether the URI is one of the two.
    static bool IsOfdNameSpaceUrl(const QString& uri);
};

#endif // OFDCREATORPARAM_H
