#ifndef FORMHEADER_H
#define FORMHEADER_H

#include <QString>
#include <QWidget>

namespace Ui {
class FormHeader;
}

// The title strip with a close button at the top of every side panel. The
// panel passes the close on as its own SignalClickClose, on which the
// document tab collapses its left bar.
class FormHeader : public QWidget
{
    Q_OBJECT
public:
    explicit FormHeader(QWidget* parent = nullptr);
    ~FormHeader() override;

    void SetHeader(const QString& title);

signals:
    void SignalClickClose(FormHeader* sender);

private:
    Ui::FormHeader* ui;
};

#endif // FORMHEADER_H
