#ifndef OFDXML_H
#define OFDXML_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class XmlNode;

// Base of every XML part the model keeps: where the part lies in the package
// (so its references resolve), which document of the package it belongs to,
// its parsed tree, and a weak link to the opened document through which it
// reads further package entries.
class OfdXml
{
public:
    OfdXml();
    virtual ~OfdXml();

    // Parses bytes into the tree, replacing any earlier one; true when a root
    // element was read.
    virtual bool PasrseXml(QByteArray bytes);

    void SetCurrentFilePath(const QString& path) { currentFilePath = path; }
    QString GetCurrentFilePath() const { return currentFilePath; }
    QString GetCurrentFileDirectory() const;
    // A reference written in this part, as a package path.
    QString GetOfdFullPath(const QString& reference) const;
    // reference relative to baseLocation (itself relative to this part); a
    // null string when reference is empty.
    QString GetOfdFullPath(const QString& baseLocation, const QString& reference) const;

    void SetCurrentFileIndex(int index) { currentFileIndex = index; }
    int GetCurrentFileIndex() const { return currentFileIndex; }

    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    // Null when the document is gone or was never set.
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage.toStrongRef(); }

    QSharedPointer<XmlNode> GetNodeHeader() const { return nodeHeader; }
    // A package entry read through the document; empty without a document.
    QByteArray GetFileContent(const QString& path) const;
    // The same for an XML part (refused past the reader's XML size limit).
    QByteArray GetXmlFileContent(const QString& path) const;

    // Places the part: its document link, package path and document index,
    // then parses bytes; PasrseXml's answer.
    bool ParseInDocument(const QSharedPointer<OfdFileManageBase>& document, int documentIndex,
                         const QString& path, const QByteArray& bytes);

protected:
    // A part this one names (an annotation file, a tag file, a signature):
    // it gets this part's document and document index and its own package
    // path, then parses bytes.
    void ParseChildPart(OfdXml& part, const QString& path, const QByteArray& bytes) const;

    int currentFileIndex = 0;
    QString currentFilePath;
    QSharedPointer<XmlNode> nodeHeader;
    QWeakPointer<OfdFileManageBase> fileManage;
};

#endif // OFDXML_H
