#ifndef PRINTROADS_H
#define PRINTROADS_H

#include "view/formofdprint.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class OfdFileManage;
class OfdPageScene;
class ReadingView;

// The print dialog as the document tab opens it, shown but not modal, set
// as the user sets it.
class PrintDialog
{
public:
    explicit PrintDialog(const QSharedPointer<OfdFileManage>& document);
    explicit PrintDialog(const QList<QSharedPointer<OfdPageScene> >& pageScenes);
    ~PrintDialog();

    // The child of that name; the test stops without it.
    template <typename T>
    T* Find(const char* name) const
    {
        T* child = dialog->findChild<T*>(QLatin1String(name));
        if (child == nullptr)
            qFatal("no %s in the print dialog", name);
        return child;
    }

    // The range controls as the user sets them; 0, 0 is every page, -1, -1
    // the selected page.
    void Choose(int start, int end, const QString& copies, bool collate, bool pageNumbers = true);
    QList<int> PagesToPrint();
    void Print();

    QList<QSharedPointer<OfdPageScene> > scenes;
    std::unique_ptr<FormOfdPrint> dialog;
};

// What the user was told and asked while it lives; every question gets
// `answer`.
class ViewPrompts
{
public:
    ViewPrompts();
    ~ViewPrompts();

    bool answer = false;
    QStringList messages;
    QStringList questions;
};

// The page as each output road draws it, by road: the page image at 150
// dpi, the SVG export, the PDF export and the print to a PDF file (both
// read back at 150 dpi).
void AddOutputRoads(ReadingView& view, const QSharedPointer<OfdPageScene>& scene, QMap<QString, QImage>& roads);

#endif // PRINTROADS_H
