#ifndef OFDPAGESCENEVIEWSTATE_H
#define OFDPAGESCENEVIEWSTATE_H

#include <QBrush>
#include <QColor>
#include <QSet>

// Mouse mode of a document tab; 4 to 17 draw annotations.
enum EN_OfdViewType {
    OfdViewType_Hand = 0,
    OfdViewType_Text = 1,
    OfdViewType_SelectAnnot = 2,
    OfdViewType_DeleteAnnot = 3,
    OfdViewType_AnnotLine = 4,
    OfdViewType_AnnotArrow = 5,
    OfdViewType_AnnotRect = 6,
    OfdViewType_AnnotEllipse = 7,
    OfdViewType_AnnotPen = 8,
    OfdViewType_AnnotCloud = 9,
    OfdViewType_AnnotPolyline = 10,
    OfdViewType_AnnotPolygon = 11,
    OfdViewType_AnnotSquiggly = 12,
    OfdViewType_AnnotLink = 13,
    OfdViewType_AnnotTextBox = 14,
    OfdViewType_AnnotHighlight = 15,
    OfdViewType_AnnotUnderline = 16,
    OfdViewType_AnnotStrikeOut = 17,
};

// The kind of a page widget: which view a page scene serves.
enum EN_PageViewType {
    PageViewType_Reading = 1,
    PageViewType_OffScreen = 2,
    PageViewType_PrintPreview = 4,
};

// The marks a page scene paints over its text.
enum EN_SceneHighlight {
    SceneHighlight_TextSelect = 0,
    SceneHighlight_TextSearch = 1,
    SceneHighlight_CustomTag = 2,
};

// What a page scene needs of the view that shows it: the mouse mode, the
// zoom, the colours of its marks, and where to say that the user changed
// the document. The document view's state derives from it and keeps these
// values here; a scene without one (page images, text extraction) takes
// the defaults.
class OfdPageSceneViewState
{
public:
    virtual ~OfdPageSceneViewState() {}

    EN_OfdViewType GetOfdViewType() const { return viewType; }
    // 1.0 = 100 %.
    double GetPageViewRate() const { return pageViewRate; }
    // Announces only a change of IsFileModify (FileModifyChanged). A change
    // the user made (true), or the document as the file now holds it
    // (false: saved), which also forgets the items under way.
    void SetFileModify(bool modified)
    {
        const bool before = IsFileModify();
        if (modified)
            fileEdited = true;
        else
            pending.clear();
        fileModify = modified;
        Announce(before);
    }
    // An annotation the user is drawing or typing counts as a change while
    // what it holds would be written, and no longer once it would write
    // nothing (erased, left empty, taken off the page): the key is the
    // item.
    void SetPendingChange(const void* item, bool writes)
    {
        const bool before = IsFileModify();
        if (writes)
            pending.insert(item);
        else
            pending.remove(item);
        Announce(before);
    }
    bool IsFileModify() const { return fileModify || !pending.isEmpty(); }
    // Puts both flags back as they were before a save that did not reach
    // its place.
    void RestoreFileModify(bool modified, bool edited)
    {
        SetFileModify(modified);
        fileEdited = edited;
    }
    // The document is in no file of the user's yet (a signed copy kept in
    // the data folder): it counts as modified until it is saved, though the
    // package as read is still what the tab shows, and is what a save writes.
    void SetFileUnsaved() { RestoreFileModify(true, fileEdited); }
    // The user changed the document at some time since it was opened, saved
    // since or not: the package as read is no longer what the tab shows.
    bool IsFileEdited() const { return fileEdited || !pending.isEmpty(); }
    // The document was read afresh from the file just saved: the tab holds
    // no change against the package it reads from.
    void SetFileReread()
    {
        fileEdited = false;
        SetFileModify(false);
    }
    virtual QBrush GetHighlightBrush(EN_SceneHighlight kind) const { return DefaultHighlightBrush(kind); }

    bool IsOfdViewType_Hand() const { return viewType == OfdViewType_Hand; }
    bool IsOfdViewType_Text() const { return viewType == OfdViewType_Text; }
    bool IsOfdViewType_Select() const { return viewType == OfdViewType_SelectAnnot; }
    bool IsOfdViewType_Annot() const
    {
        return viewType >= OfdViewType_AnnotLine && viewType <= OfdViewType_AnnotStrikeOut;
    }

    // Selected text blue, search hits orange, tagged objects pale blue; the
    // marks are multiplied over the text, which stays readable.
    static QBrush DefaultHighlightBrush(EN_SceneHighlight kind)
    {
        switch (kind) {
        case SceneHighlight_TextSearch:
            return QBrush(QColor(255, 150, 50), Qt::SolidPattern);
        case SceneHighlight_CustomTag:
            return QBrush(QColor(212, 236, 255), Qt::SolidPattern);
        case SceneHighlight_TextSelect:
        default:
            return QBrush(QColor(8, 120, 215), Qt::SolidPattern);
        }
    }

protected:
    // The modified flag changed.
    virtual void FileModifyChanged() {}

    EN_OfdViewType viewType = OfdViewType_Text;
    double pageViewRate = 1.0;
    bool fileModify = false;
    bool fileEdited = false;
    // The items under way that would be written.
    QSet<const void*> pending;

private:
    void Announce(bool before)
    {
        if (IsFileModify() != before)
            FileModifyChanged();
    }
};

#endif // OFDPAGESCENEVIEWSTATE_H
