#pragma once
// The main face of the header editor PROCINST: the identity (description, manufacturer,
// model, version and certificate type), the dates, the notes, the five comment lines with
// their lists and files, the column titles, the result option, the stock code and the report
// file, with the buttons Import Comments, Reset To Default, Print Procedure, View Technical
// File, Exit and Next. It shows the header row of the session and writes what was edited
// back into it.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/library/forms/FormControls.h"

#include <QWidget>

namespace stenrow {

class HeaderFace : public QWidget {
    Q_OBJECT
public:
    HeaderFace(StenrowContext& ctx, const LibraryServices& services, HeaderSession& session,
               QWidget* parent = nullptr);

    // The texts the face shows in boxes and lists, English until a language row replaces
    // them.
    struct Texts {
        QString caption = QStringLiteral("Procedure Instrument Information");
        QString missingIdentity = QStringLiteral("Please fill in all instrument information");
        QString commentTooLong = QStringLiteral("Line may not be greater than 80 characters");
        QString archiveQuestion;
        QString archiveCaption = QStringLiteral("Edit Procedure : Archive");
        QString resetQuestion = QStringLiteral("Reset all certificate titles?");
        QString notSelected = QStringLiteral("** Not Selected **");
        QString empty = QStringLiteral("Empty");
    };
    Texts& texts() { return texts_; }

    // Loading: the manufacturers' or descriptions' pick list (why it could not be read, or
    // empty), the date, type and report lists, the row's fields, the five comment lists
    // (false, after its box, when one cannot be read).
    QString loadPickList(bool manufacturers);
    void loadFixedLists();
    void fillFromRow();
    bool loadCommentLists();
    // The stock button, once every comment list has loaded.
    void showStockButton();

    // The face's fields into the session's row.
    void collect();
    // OKBUT's checks: manufacturer and model filled (made safe), the date long enough. False
    // after the box that stopped it.
    bool identityChecked();
    // A version that would not fit its field is refused with a box, and kept as it was.
    bool versionFits(const QString& version);

    // The controls' handlers.
    void TypeChosen(int index);
    void ResultOption(int digit);
    void CommentEdited(int k);
    void EditCommentFile(int k);
    void ImportComments();
    void ResetTitles();
    void FindStockCode();
    void ViewTechnicalFile();
    void PrintProcedure();

    const FormControls& controls() const { return controls_; }

private:
    void build();

    StenrowContext& ctx_;
    LibraryServices services_;
    HeaderSession& session_;
    Texts texts_;
    FormControls controls_;
    bool suppress_ = false; // the boxes are being filled: no edit of the user's
};

} // namespace stenrow
