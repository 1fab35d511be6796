#ifndef FORMPERMISSIONS_H
#define FORMPERMISSIONS_H

#include <QSharedPointer>
#include <QWidget>

namespace Ui {
class FormPermissions;
}

class FormHeader;
class OfdXmlPermissions;
class QPlainTextEdit;

// The left-bar panel "权限": the document's permissions as ten read-only
// lines (seven flags, the print copies, the validity dates). The tab sets
// the permissions and shows them once; a second ShowPermissions appends the
// lines again.
class FormPermissions : public QWidget
{
    Q_OBJECT
public:
    explicit FormPermissions(QWidget* parent = nullptr);
    ~FormPermissions() override;

    void SetPermissionsData(QSharedPointer<OfdXmlPermissions> data) { permissions = data; }
    // Nothing without permissions.
    void ShowPermissions();
    QPlainTextEdit* GetTextEdit() const;

signals:
    void SignalClickClose(FormPermissions* sender);

private:
    Ui::FormPermissions* ui;
    QSharedPointer<OfdXmlPermissions> permissions;
};

#endif // FORMPERMISSIONS_H
