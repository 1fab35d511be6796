#ifndef QTHELPER_H
#define QTHELPER_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QBoxLayout;
class QObject;
class QWidget;

// Static helpers every part of the program calls: whole-file I/O, path
// pieces, the per-user data folder, text codecs, dates, number and colour
// conversions, small geometry, event-loop waits and widget chores.
// Nothing here shows a message; failures come back as empty or false results.
class QtHelper
{
public:
    QtHelper();

    static const QString EmptyString;
    static const QString TextSpace;
    static const QRectF MaxRectF;
    static const QSize WidgetMaxSize;
    static bool IsShowDebugMessage;

    // Files and paths
    static QByteArray FileReadAllByte(const QString& path);
    static QString GetFileAllText(const QString& path);
    // Writes to a temporary file next to the target and renames it over the
    // target only when everything was written, so a failed write never
    // damages an existing file. On failure, reason (when given) says why in
    // words for the user: read-only, no permission, disk full, not a folder,
    // over the file size limit. A file in the data folder is owner-only.
    // A target that is there and is no ordinary file (a device, a pipe) is
    // refused and left alone (see WriteTargetProblem).
    static bool FileWriteAllByte(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
    // Writes one piece of a file; false when the write failed.
    using PutPiece = std::function<bool(const char* data, qint64 size)>;
    // The same, the bytes handed to put a piece at a time by fill, which
    // returns false, with why in words for the user, when it cannot give
    // them all (put failing stops it too): the target is then left as it
    // was. size, when above 0, is the count to come: refused before
    // anything is made when the disk has less room free.
    static bool FileWriteInPieces(const QString& path, qint64 size,
                                  const std::function<bool(const PutPiece& put, QString* why)>& fill,
                                  QString* reason = nullptr);
    static bool FileWriteText(const QString& path, const QString& text, QString* reason = nullptr);
    // Why no file may be written at the path, in words for the user, where
    // that shows before writing: something is there that is no ordinary
    // file (a folder, a device, a pipe, a socket; a link counts as what it
    // leads to). Empty when a file may be written there. Every writer of
    // files the user names asks this first: a file written beside a device
    // and renamed over it would replace the device, and opening a pipe
    // waits for a reader. Nothing is opened here.
    static QString WriteTargetProblem(const QString& path);
    // Why writing the file at the path failed, in words for the user, from
    // the system's error (errno) read right after the step that failed.
    // opening: the step was making the file (the folder then names the
    // cause). errorText: the file's own text, for a cause without words of
    // its own here.
    static QString WriteFailureReason(const QString& path, int error, bool opening,
                                      const QString& errorText = QString());
    // Where a copy named after name goes in the process's private temporary
    // folder (its base name only, GetSafeFileName); empty without one.
    static QString TempFilePath(const QString& name);
    static QString FileWriteToTempFile(const QString& name, const QByteArray& bytes);
    // The last segment of a name that came from a document ("/" and "\" both
    // separate, NUL dropped, other control characters and line breaks made
    // "_"), so that it can only name a file inside the folder it is put in;
    // "attachment" when nothing usable is left.
    static QString GetSafeFileName(const QString& name);
    // A name from a document as one line of text: control characters and
    // line breaks made "_".
    static QString GetOneLineName(const QString& name);
    static bool FileDelete(const QString& path);
    static bool FileCreatePath(const QString& path);
    static bool IsFileExist(const QString& path);
    static QString GetFileFullPath(const QString& path);
    static QString GetFileName(const QString& path);
    static QString GetFileBaseName(const QString& path);
    static QString GetFileNameExt(const QString& path);
    static QString RemoveFileExt(const QString& path);
    static QString CombineFilePath(const QString& folder, const QString& name);
    // The per-user data folder ("~/.local/share/tavro/" once the application
    // names are set), created when missing, always ending in "/". It holds
    // the settings, the recent files, the log and copies of documents: once
    // it is the program's own (the names are set) it is kept owner-only.
    static QString GetStanderPath();
    // Its folder "temp" (signed and recognised copies of documents), created
    // when missing and, in the program's own data folder, owner-only like
    // it. No "/" at the end.
    static QString GetStanderTempPath();
    // The path lies in the program's own data folder.
    static bool IsInDataFolder(const QString& path);
    // Sets the organisation and application names the data folder derives from.
    static void SetApplicationNames();
    static void ShowDebug(int n, const QString& a, const QString& b);

    // Text and numbers
    static QString fromString(const char* text, int length = -1);
    static QByteArray GBKToUtf8(const QByteArray& bytes);
    static QString NumToString(long bytes);
    // The numbers of the pages at those 0-based indices, in the order
    // given, as messages list them: "1、3、5".
    static QString PageNumberList(const QList<int>& indices);
    static int StringToInt(const QString& text, int fallback);
    static double StringToDouble(const QString& text, double fallback);
    static QList<int> GetIntListFromText(const QString& text);
    static QPointF ParsePointString(const QString& text);
    static QString GetColorRgb(const QColor& color);
    static void CMYK2RGB(float c, float m, float y, float k, float& r, float& g, float& b);
    static Qt::PenJoinStyle ToPenJoinStyle(const QString& text);
    static Qt::PenCapStyle ToPenCapStyle(const QString& text);

    // Dates and times
    static QString DatetimeToString(const QDateTime& time);
    static QString GetNowDatetime();
    static double GetTimespanMs(const QDateTime& from);
    static bool GetDateFromString(const QString& text, int& year, int& month, int& day,
                                  int& hour, int& minute, int& second);
    static QDateTime StringToDatetime(const QString& text);

    // Bytes and identifiers
    // Sampled comparison: equal sizes and equal bytes at every step-th
    // offset (step grows with the size). Used to spot data already stored.
    static bool IsDataEqual(const QByteArray& a, const QByteArray& b);
    static bool IsByteArrayEqual(const QByteArray& a, const QByteArray& b);
    static QString getUuid();
    // The name the user logged in with (the account of the process); empty
    // when the system knows none.
    static QString GetLoginName();
    static void ZeroMemory(void* buffer, unsigned int length);

    // Geometry
    static QRectF PointToRect(const QPointF& p1, const QPointF& p2);
    static QRectF ToRectF(const QPointF& p1, const QPointF& p2);
    static void PointAddDelta(QPointF& point, float dx, float dy);
    static double CalDistance(const QPointF& p1, const QPointF& p2);
    static double RadianToDegree(double radians);
    static int AdjustDegree(int degrees);

    // Event loop and widgets
    // Keeps the event loop running for ms milliseconds (one pass for 0).
    // Callers must expect re-entry: timers and input run during the wait,
    // which counts as long work (LongWork).
    static void DelayAsyn(int ms);
    static void DelayAsynOneLoop();
    // To call once a widget that was a window of its own (full screen) is
    // put back into a window. When it was the active window, Qt hands the
    // keyboard to the window it went into without making that the active
    // window: the window's widgets go on as if no window were active (its
    // graphics scenes inactive, their items typed into without focus) until
    // the user switches windows. Makes the window active again there.
    static void ActivateWindowOf(QWidget* widget);
    static void SetBackgroundcolor(QWidget* widget, const QColor& color);
    static void SetBackgroundcolorIncludeChild(QObject* object, const QColor& color);
    static void LayoutClearChild(QBoxLayout* layout);
    static void HideWidgetWidth(QWidget* widget);
    static void WidgetReplaceStyle(QWidget& widget, const QString& from, const QString& to);
    static QString GetScrollBarVerticalQss();
    static QString GetScrollBarhorizontalQss();
    // Hands the file to the desktop's default application (xdg-open, no
    // shell). False when the desktop could not open it: no xdg-open, or
    // xdg-open reported a failure. An opener still running after
    // SysAppHandOverMs (a desktop that runs the application under xdg-open)
    // counts as opened and is left to run.
    static bool OpenFileBySysApp(const QString& path);
    static const int SysAppHandOverMs = 5000;

    // The busy cursor for as long as it lives, where there is a GUI
    // application to show it (a long wait on the GUI thread, also one that
    // ends early).
    class WaitCursor
    {
    public:
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        bool shown;
    };
};

QRectF GetMaxRectF();
int GetDataStep(int size);

#endif // QTHELPER_H
