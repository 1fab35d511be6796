#ifndef SEALDATAREADER_H
#define SEALDATAREADER_H

#include "sign/ans1bernodereader.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

// Takes the picture out of a seal's data (SESeal, DER): the four fields of
// the picture element, the fourth element of the seal information that
// opens the seal, which stands at the same place in both standards.
class SealDataReader
{
public:
    SealDataReader();

    void ParseData(const QByteArray& data);
    // The value bytes of the node with exactly that path; empty when none.
    QByteArray GetNodeValue(const QString& path) const;
    // The type text up to its first NUL ("PNG", "ofd", ...).
    QString GetImageType() const;
    QByteArray GetImageData() const;
    // Millimetres; 0 when the node is missing.
    int GetImageWidth() const;
    int GetImageHeight() const;

private:
    QSharedPointer<Ans1BerNodeReader> reader;
    const QString typePath;
    const QString dataPath;
    const QString widthPath;
    const QString heightPath;
};

#endif // SEALDATAREADER_H
