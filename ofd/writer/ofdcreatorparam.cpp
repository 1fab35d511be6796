/*
 * Defines the fixed names the writer uses for package files, the root element and the OFD
 * namespace, plus the test that accepts either namespace URI.
 */
#include "ofd/writer/ofdcreatorparam.h"

const QString OfdCreatorParam::OFD_FileSlash = QStringLiteral("/");
const QString OfdCreatorParam::OFD_FileNameRoot = QStringLiteral("OFD.xml");
const QString OfdCreatorParam::OFD_FileNameDocument = QStringLiteral("Document.xml");
const QString OfdCreatorParam::OFD_FileNamePublicRes = QStringLiteral("PublicRes.xml");
const QString OfdCreatorParam::OFD_FileNameDocumentRes = QStringLiteral("DocumentRes.xml");
const QString OfdCreatorParam::OFD_Name = QStringLiteral("OFD");
const QString OfdCreatorParam::OFD_NameSpace = QStringLiteral("ofd");
const QString OfdCreatorParam::OFD_NameSpaceUrl = QStringLiteral("http://www.ofdspec.org/2016");
const QString OfdCreatorParam::OFD_OlderNameSpaceUrl = QStringLiteral("http://www.ofdspec.org");

bool OfdCreatorParam::IsOfdNameSpaceUrl(const QString& uri)
{
    // The comparison is exact: a URI that differs only in case or a trailing "/" is not
    // recognised.
    return uri == OFD_NameSpaceUrl || uri == OFD_OlderNameSpaceUrl;
}
