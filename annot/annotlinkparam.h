#ifndef ANNOTLINKPARAM_H
#define ANNOTLINKPARAM_H

#include <QSharedPointer>
#include <QString>

// The target chosen for a link box: a page of the document (0), a URI (1)
// or an attachment of the document (2).
class AnnotLinkParam
{
public:
    enum { Type_Page = 0, Type_Uri = 1, Type_Attachment = 2 };

    // The type's own field is filled.
    bool IsValidate() const
    {
        if (type == Type_Attachment)
            return !attachment.isEmpty();
        if (type == Type_Uri)
            return !uri.isEmpty();
        return page >= 0;
    }

    bool ok = false;
    int type = Type_Page;
    QString uri;
    // The attachment's file path, and its ID in the document.
    QString attachment;
    QString attachmentId;
    // 0-based.
    int page = 0;
};

// Asks the user for a link target; the page container of the view answers.
class AnnotLinkParamCallback
{
public:
    virtual ~AnnotLinkParamCallback() {}
    virtual QSharedPointer<AnnotLinkParam> GetAnnotLinkParam() = 0;
};

#endif // ANNOTLINKPARAM_H
