#ifndef ORGANISERINIT_H
#define ORGANISERINIT_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class OfdFileManageBase;
class OfdPageMergeInitView;

// What a document tab hands its page organiser: the document under its
// name, its package bytes and a scene of each page. Compiled into the
// tests that use it, which link the organiser.
class OrganiserInit
{
public:
    static QSharedPointer<OfdPageMergeInitView> Of(const QString& name, const QByteArray& bytes,
                                                   const QSharedPointer<OfdFileManageBase>& document);
};

#endif // ORGANISERINIT_H
