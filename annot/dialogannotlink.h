#ifndef DIALOGANNOTLINK_H
#define DIALOGANNOTLINK_H

#include "annot/annotlinkparam.h"

#include <QDialog>
#include <QList>
#include <QString>

namespace Ui {
class DialogAnnotLink;
}

// Asks for the target of a link box: a page number, a URI or one of the
// document's attachments.
class DialogAnnotLink : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAnnotLink(QWidget* parent = nullptr);
    ~DialogAnnotLink() override;

    void SetPageCount(int count) { pageCount = count; }
    // An attachment by its file path and its ID in the document.
    void AddAttachment(const QString& path, const QString& id = QString());
    void Init();
    void DealLinkAction(int type);
    QString GetTipMessage(int type) const;
    int GetLinkType() const;
    // What the form holds; ok is left false.
    QSharedPointer<AnnotLinkParam> GetLinkParam() const;

public slots:
    void OnLinkActionChanged(int index);

private:
    Ui::DialogAnnotLink* ui;
    int pageCount = 0;
    QList<QString> attachments;
    QList<QString> attachmentIds;
};

#endif // DIALOGANNOTLINK_H
