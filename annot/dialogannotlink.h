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
    // Why the form cannot be taken as it stands (a page number missing, not
    // a number or not in the document); empty when it can. Only the page
    // choice is checked here.
    QString GetRefusal() const;
    // What the form holds; ok is left false. A page that GetRefusal refuses
    // is -1, which no link takes.
    QSharedPointer<AnnotLinkParam> GetLinkParam() const;

public slots:
    void OnLinkActionChanged(int index);

private:
    // OK: the dialog closes accepted, or stays open telling why it cannot.
    void OnOk();
    // The page number typed, 1-based; 0 when there is none, -1 when it is
    // not a number.
    int EnteredPage() const;
    // The line under the field: a prompt, or a refusal in red.
    void ShowTip(const QString& text, bool refusal);

    Ui::DialogAnnotLink* ui;
    int pageCount = 0;
    QList<QString> attachments;
    QList<QString> attachmentIds;
};

#endif // DIALOGANNOTLINK_H
