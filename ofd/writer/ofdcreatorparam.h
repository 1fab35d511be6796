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
};

#endif // OFDCREATORPARAM_H
