#ifndef FORMFILEPAGERANGE_H
#define FORMFILEPAGERANGE_H

#include <QSharedPointer>
#include <QWidget>

namespace Ui {
class FormFilePageRange;
}

class FileRangeInfo;

// The page choice of one file in the insert-pages dialog: all pages or the
// pages typed; every change goes straight into the file's range.
class FormFilePageRange : public QWidget
{
    Q_OBJECT
public:
    explicit FormFilePageRange(QWidget* parent = nullptr);
    ~FormFilePageRange() override;

    void SetData(const QSharedPointer<FileRangeInfo>& range);
    QSharedPointer<FileRangeInfo> GetData();

    // For tests and the dialog: choose the typed pages and type them.
    void SetRangeText(bool specified, const QString& text);
    // The pages typed, chosen whole with the keyboard on them, to be typed
    // again.
    void FocusRange();

private:
    void OnToggled();
    void OnTextEdited(const QString& text);

    Ui::FormFilePageRange* ui;
    QSharedPointer<FileRangeInfo> range;
};

#endif // FORMFILEPAGERANGE_H
