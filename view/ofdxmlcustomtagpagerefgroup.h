#ifndef OFDXMLCUSTOMTAGPAGEREFGROUP_H
#define OFDXMLCUSTOMTAGPAGEREFGROUP_H

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdCustomTagPageRef;
class OfdFileManageBase;
class OfdPageId;

// The object references of one custom tag on one page of a document.
class OfdXmlCustomTagPageRefGroup
{
public:
    QSharedPointer<OfdPageId> ToPageId() const;

    int pageId = 0;
    QSharedPointer<OfdFileManageBase> fileManage;
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
};

// Adds each reference to the group of its page reference text; a missing
// group is made with that text as page ID (0 when it is no number).
void ToHashGroupByPage(QSharedPointer<OfdFileManageBase> document,
                       QList<QSharedPointer<OfdCustomTagPageRef> >& refs,
                       QHash<QString, QSharedPointer<OfdXmlCustomTagPageRefGroup> >& groups);

#endif // OFDXMLCUSTOMTAGPAGEREFGROUP_H
