#pragma once
// The procedure database a run works on, as opened for the run: the procedure model of
// common/repositories, read once when the procedure opens: its instrument information
// (INSTRUMENT_INFORMATION, the first row; nullopt when the table is empty) and its tests
// (TEST_INFORMATION by TEST_NUMBER, stored order among equal numbers). The sequencer walks
// the tests by index. A Null field, or one an older file lacks, is nullopt.

#include "common/repositories/ProcedureRepository.h"

namespace runval {

struct OpenedProcedure : common::repositories::ProcedureModel {
    OpenedProcedure() = default;
    explicit OpenedProcedure(common::repositories::ProcedureModel model)
        : common::repositories::ProcedureModel(std::move(model)) {}
};

} // namespace runval
