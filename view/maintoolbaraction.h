#ifndef MAINTOOLBARACTION_H
#define MAINTOOLBARACTION_H

#include <QByteArray>
#include <QString>
#include <QTime>

// The commands that travel from toolbars, the bottom bar, the outline and the
// annotation toolbar into a document tab.
enum EN_ActionType {
    ActionType_None = 0,
    ActionType_Hand = 1,
    ActionType_TextSelect = 2,
    ActionType_ZoomIn = 3,
    ActionType_ZoomOut = 4,
    ActionType_ZoomRate = 5,
    ActionType_ActualSize = 6,
    ActionType_FitWidth = 7,
    ActionType_FitHeight = 8,
    ActionType_FullScreen = 9,
    ActionType_RotateRight = 10,
    ActionType_RotateLeft = 11,
    ActionType_OnePageDiscrete = 12,
    ActionType_OnePageContinuous = 13,
    ActionType_TwoPagesDiscrete = 14,
    ActionType_TwoPagesContinuous = 15,
    ActionType_SearchText = 16,
    ActionType_VerifySign = 17,
    ActionType_Ocr = 18,
    ActionType_ExtractText = 19,
    ActionType_FirstPage = 20,
    ActionType_PreviousRow = 21,
    ActionType_NextRow = 22,
    ActionType_LastPage = 23,
    ActionType_GotoPage = 24,
    ActionType_AnnotMode = 25,
    ActionType_NewDocument = 26,
    ActionType_OpenDocument = 27,
    ActionType_Save = 28,
    ActionType_SaveAs = 29,
    ActionType_Close = 30,
    ActionType_DocumentProperties = 31,
    ActionType_RecentDocuments = 32,
    ActionType_ExportPdf = 33,
    ActionType_ExportText = 34,
    ActionType_ExportBmp = 35,
    ActionType_ExportPng = 36,
    ActionType_ExportJpg = 37,
    ActionType_ExportGif = 38,
    ActionType_ExportTiff = 39,
    ActionType_ExportSvg = 40,
    ActionType_AddSeal = 41,
};

// One command record, made by whoever issues the command.
class MainToolbarAction
{
public:
    // Name of the dynamic property in which toolbar buttons carry their
    // EN_ActionType.
    static const QByteArray Name_ActionType;

    MainToolbarAction();
    explicit MainToolbarAction(EN_ActionType actionType);
    MainToolbarAction(EN_ActionType actionType, double actionValue);

    // Milliseconds since the record was made.
    int GetActionTimeSpanMs() const;

    EN_ActionType type = ActionType_None;
    QTime created;
    // Zoom rate of action 5.
    double value = 0;
    // 1-based page number of action 24; EN_OfdViewType of action 25.
    int param = 0;
    // Search text of action 16.
    QString text;
};

#endif // MAINTOOLBARACTION_H
