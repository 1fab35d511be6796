#include "ofd/model/ofdpageinfo.h"

const QString OfdPageInfo::PageLayer_Body = QStringLiteral("Body");
const QString OfdPageInfo::PageLayer_Foreground = QStringLiteral("Foreground");
const QString OfdPageInfo::PageLayer_Background = QStringLiteral("Background");
