/*
 * Defines the categories the header declares, each under its tavro name with QtWarningMsg as its
 * default threshold, so lines below warning stay off until logging rules enable them.
 */
#include "logcategories.h"

Q_LOGGING_CATEGORY(lcCommon, "tavro.common", QtWarningMsg)
Q_LOGGING_CATEGORY(lcModel, "tavro.model", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRender, "tavro.render", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWriter, "tavro.writer", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSign, "tavro.sign", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAnnot, "tavro.annot", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOrganiser, "tavro.organiser", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPdf, "tavro.pdf", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOcr, "tavro.ocr", QtWarningMsg)
Q_LOGGING_CATEGORY(lcView, "tavro.view", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "tavro.app", QtWarningMsg)
