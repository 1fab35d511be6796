#ifndef FORMLEFTBARPANEL_H
#define FORMLEFTBARPANEL_H

#include <QString>
#include <QWidget>

namespace Ui {
class FormLeftBarPanel;
}

// A side panel of the document tab that has no content of its own yet: its
// header with the panel's title and close button, empty below.
class FormLeftBarPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FormLeftBarPanel(const QString& title, QWidget* parent = nullptr);
    ~FormLeftBarPanel() override;

    QString GetTitle() const { return title; }

signals:
    // The header's close was clicked.
    void SignalClickClose(FormLeftBarPanel* sender);

private:
    Ui::FormLeftBarPanel* ui;
    QString title;
};

#endif // FORMLEFTBARPANEL_H
