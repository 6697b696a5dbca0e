/*
 * Fills the run's statement texts and builds the matching list for the confirmation window. The
 * selection code is stored in the run's set-up first, then read back from there, decoded into
 * slots and looked up slot by slot in the catalogue. Each early return hands back what has been
 * listed so far and leaves the statement texts not yet reached as they were.
 */
#include "calibration-run/uncertainty/standards/UncertaintyStatements.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "common/repositories/StandardUncertRepository.h"
#include "common/schema/UncertaintySelection.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/LabPaths.h"
#include "common/text/NumberReading.h"

namespace runval {

UncertaintyListing
LoadUncertaintyStatements(SetUpRun ctx,
                          const std::optional<common::repositories::InstrumentInformation>& instInfo) {
    auto& groups = ctx.Setup.UncertStatements;
    // Entries up to 11 are indexed below, so the list must hold twelve before anything is written.
    while (groups.size() < 12)
        groups.append(QString());

    if (instInfo) {
        // Presence decides, not content: an empty Uncert_State still wins over CUSTOM_UNCERT, and
        // the empty code then ends the load.
        if (instInfo->Uncert_State)
            groups[11] = *instInfo->Uncert_State;
        else if (instInfo->CUSTOM_UNCERT)
            groups[11] = *instInfo->CUSTOM_UNCERT;
    }

    UncertaintyListing listing;
    const QString code = groups[11];
    if (code.isEmpty())
        return listing;

    const common::settings::LabPaths paths{ctx.Program.Paths.DataPath, ctx.Program.Paths.ResultsPath,
                                           ctx.Program.Paths.ProcPath};
    const QString folder = paths.StandardUncertsFolder();
    if (folder.isEmpty())
        return listing;
    common::repositories::StandardUncertRepository catalogue(*ctx.Program.Databases, folder);
    if (const auto opened = catalogue.check(); !opened) {
        // A lab without the catalogue lists no statements; any other failure to open it is
        // reported, and the run goes on without them.
        if (!opened.error().fileMissing())
            common::reportError(u"Uncertainty statements catalogue", opened.error().message);
        return listing;
    }

    const common::schema::StatementLines lines = common::schema::decodeSelectionCode(code);
    for (int i = 1; i <= common::schema::kStatementSlots; ++i) {
        const QString& line = lines[static_cast<size_t>(i - 1)];
        std::optional<common::repositories::StatementLine> row;
        if (!line.isEmpty()) {
            auto found = catalogue.line(common::text::StoredWholeNumber(line).value_or(0));
            if (found)
                row = *found;
            else if (!found.notFound()) {
                // a catalogue that cannot be read: the statements read so far stand
                common::reportError(u"Uncertainty statements", found.error().message);
                return listing;
            }
        }
        // An empty slot or a line not in the catalogue clears its entry, so no text from an
        // earlier load remains there.
        if (!row) {
            groups[i] = QString();
        } else if (!row->LINE_DESCRIPTION || !row->UNCERT) {
            // keeps its previous text, listed nowhere
        } else {
            const QString& description = *row->LINE_DESCRIPTION;
            const QString& uncert = *row->UNCERT;
            groups[i] = description + QStringLiteral(" : ") + uncert;
            // Only the listed description is padded or cut to 20 characters; the text kept in
            // groups stays whole.
            listing.lines.append(description.leftJustified(20, QLatin1Char(' '), true) +
                                 QStringLiteral(" : ") + uncert);
        }
        // This can only hold after slot 1, since the note itself fills the list. With slot 1 empty
        // and slot 2 found, the list shows three blank lines, the note, then statement 2.
        if (listing.lines.isEmpty() && !listing.individualNote) {
            listing.individualNote = true;
            listing.lines << QString() << QString() << QString() << kIndividualUncertaintiesNote;
        }
    }
    return listing;
}

// With no procedure open, instInfo stays empty and the code already in entry 11 is used.
UncertaintyListing LoadUncertaintyStatements(SetUpRun ctx) {
    std::optional<common::repositories::InstrumentInformation> instInfo;
    if (ctx.Setup.ProcDb)
        instInfo = ctx.Setup.ProcDb->INSTRUMENT_INFORMATION;
    return LoadUncertaintyStatements(ctx, instInfo);
}

} // namespace runval
