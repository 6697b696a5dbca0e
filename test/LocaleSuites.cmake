# The locales the tests run under besides C, and the suites that run under each of them: those
# that read, judge, store or print numbers or dates. A locale here is made by the build
# (test/CMakeLists.txt); a suite here runs once more per locale, as "<suites>@de_DE"
# (SuiteTests.cmake). Add a suite's name when its tests read, judge, store or print a number or
# a date; its checks then hold in every locale: what a user sees and types is in the locale's
# form (QLocale()), what is stored has one form whatever the locale.
set(TEST_LOCALES en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8)
set(TEST_LOCALE_SUITES
  # the process's locale itself
  TestLocale
  # numbers and dates as texts
  EngValueText ParseEngValue FormatNumber FormatLocal FormatFixedDigits FormatEnvValue
  FittedValueText GroupDigits LeadingNumberValue ValComma Rounding Dates TypedNumber
  CheckedNumbers SplitValueUnits PrefixFor UnitOf EngValueOf ExactNumberValue UngroupedNumberText
  StoredNumberText TypedValueText UngroupedStoredText StoredDatePattern NumberReading IsReading
  # the register's dates, due dates, numbering
  RecalibrationStatusTest TraceabilityCheck TraceabilityAfterLogin StandardsCheckTest TracRules TracDateBox
  TracWindow
  DemoLabStandardsCheck NumberingFilesTest NextNumberTest CertificateNumberLogicTest PriorityLists
  # the screens' reading and judging
  JudgeReading MeterReadTextTest TolValue AsymmetricPerSpec LookOfVerdict OutOfSpecQuestion
  LocaleReadings LocaleTestList ReviewLineTest TestSummary
  # the calibration run: its screens and their windows, the test list, the sequencer's nominals and
  # limits, the drivers' readings and ranges, the record of the external programs, the job sheet
  ValueFormLogicTest GenFormLogicTest MulFormLogicTest ScopeFormLogicTest ReadbackTest ReadingText
  SampleAverager MulFormProgramsTest ScreenFormulaTest MulFormTest ScreenFormsTest DemoRunTest
  EndOfRunPanels TestListLine LiveTestListLine TestListModel SummaryPrintTest AccuracyLimits
  TestFormula DisplayPatterns Thermocouple SequencerTest LoadTable PassiveTable PassiveStandards
  ElectricalTestOutput ElectricalTestCalibratorReadTest MakerTransport Vezu5051 ExtControlRecordTest
  LostInstrument LostInstrumentScreens LostCalibratorRun LateCalibrator RestartedCalibrator TwoPorts
  SendRoads LateCalibratorRun
  JobSheetRules JobFormTest EntryFixture EndOfRunWindow PricingTest JobCommentAndPrice
  # the instruments: what the drivers send over the bus, the mailbox and the serial ports, and the
  # readings, ranges and files they read; the same bytes in every locale (LocaleCommands)
  LocaleCommands SourceOutputs ScopeOutputs DeviationSteps PowerOutputs SafePlans MakerDeviationSteps
  MakerTokens MultiProductFunction MultiProductInputTest MultiProductOutput MultiProductPower
  MultiProductScope MakerDetection MakerSafeState MakerSafeStateSilent MakerRealTime MakerVirtualTime
  PressureController PressureRanges OtherStandards MeterDriversTest MeterRangesTest MeterReadsVirtual
  MeterReadsRealTime DemoMeterTest ReadbacksVirtual ReadbacksRealTime GpibMailboxTest GpibTransportTest
  Vezu5051Driver Files5051 FlashByte
  # the command scripts' registers and date markers (the locale's decimal sign and date separator),
  # the external programs, and the run's way from the entry screen to its procedure
  VirtualScripts RealTimeScripts ScriptTextTest ExternalPrograms
  # the procedure editor: values checked, imported from the old format and made accredited, prices
  HeaderLastUsed HeaderDateCreated ValidateTest CheckFormula ScaledResolution WizardRecords LoopResolution MeterTables LegacyRules
  GeneralConversion MeterConversion ScopeConversion LegacySlot LegacyImport AccreditationTest PickerLines
  # the procedure wizards' ranges, values and costs
  MeterWizardTest PatWizardTest PatLinearity PressureWizardTest ProcessWizardTest PsuWizardTest
  RcdWizardTest ScopeWizardTest LoopWizardTest CitWizardTest CostingStockPicker
  # uncertainty budgets
  SystemUncertTest BudgetFigures BudgetRows UncertaintyPanelTest TotalAccuracy
  # saving and recalling results
  SaveTest CertificateSaveFieldsTest ResultsRepo SaveRepo RecallResults ResultLine ResultsTexts
  # searching certificates
  CertificateCriteria
  # certificates, labels and the register's calibrator download: dates and values as printed
  PageHeader CoverSheet CoverDataLoad ResultSheets ConformancePage PdfPages LabelValues LabelDueDate
  CertificateRows CertificateListLines CalLabelTest LabPrintFormTest SerialTestLabel PrintAfterSave
  Download PrintJobTest
  # a whole run, saved and printed, or saved from the main window's menu
  WholeDemoRun DemoRunByKeys DemoRunKeyGate SaveAndExit)
# Tests of those suites that judge nothing a locale changes and take long (GoogleTest patterns):
# they run in the C locale alone.
set(TEST_LOCALE_LEAVE_OUT SaveRepo.KilledSaves*
  # two benches saving at once and a save waiting out another's lock: processes and locks only
  SaveTest.TwoBenchesSavingAtOnce* SaveTest.ASaveWaitsForAnotherBenchsLongSave
  # windows of the calibration run that show no number or date: names, keys, captions, reports,
  # comments; the whole saved run is WholeDemoRun's
  DemoRunTest.ACustomerInAnyLanguage* DemoRunTest.FromTheStartScreenToASavedCertificate
  DemoRunTest.WhatIsTypedInTheJobSheet* DemoRunTest.TheReviewsTestIsChosen* DemoRunTest.ThePauseKey*
  EndOfRunPanels.TheStatusScreenRunsAReport* EndOfRunPanels.PreparingARunWithReportOutput*
  JobFormTest.CaptionsAndTypeEntries* JobFormTest.RepairMode* JobFormTest.TheStockPicker*
  JobFormTest.EndOfRunButtons* JobFormTest.EnterPresses*
  # imports and conversions whose refusals and numbering show no number
  LegacyImport.AGeneralSlot* LegacyImport.Oscilloscope* LegacyImport.AFailureAtAnyStep*
  LegacyImport.AMissingCommentFile* LegacyImport.AFolderThatLost* LegacyImport.ConversionsAtOnce*
  AccreditationTest.ATooLongVersion* AccreditationTest.CancellingTheManualVersion*
  AccreditationTest.AProcedureOpenElsewhere* AccreditationTest.MissingProcedureOrHeader*)
# Page counts, a printer that refuses the job, the folder of a unit without a customer and the
# label's due-date choice: nothing they judge is printed in a locale's form.
list(APPEND TEST_LOCALE_LEAVE_OUT ResultSheets.PagingFollowsThePageCount PrintAfterSave.APrinterRefusingTheJob*
  PrintAfterSave.AUnitWithoutACustomer* PrintAfterSave.TheDialogsCalDueChoice*)
# Waits on a silent calibrator and on a program that never ends, and the options screen's keys:
# messages, bytes and keys only, and each of them long.
list(APPEND TEST_LOCALE_LEAVE_OUT Download.SilentCalibratorAsksToRetry
  ExternalPrograms.TheOperatorEndsTheWaitForAProgramThatNeverEnds)
# A priority list of many units inserted one by one: the order of lines only (the receipt date's
# reading in every locale is PriorityLists.TheReceiptDateIsReadInItsStoredFormInEveryLocale).
list(APPEND TEST_LOCALE_LEAVE_OUT PriorityLists.ManyLinesStandAsInsertingThemOneByOneLeavesThem)
# The command scripts' flow (ports named or not, questions, stops, jumps, sounds, the process
# record), the comment lists' files and the review's words, and the print job's refusals, files
# and folders: no number or date is read, judged or shown in them.
list(APPEND TEST_LOCALE_LEAVE_OUT VirtualScripts.AnAddressThatNamesNoPortIsPassedOverOnTheStatusLine
  VirtualScripts.ConditionalCommandsAskFirst VirtualScripts.AStopDuringADelayEndsTheScriptAtOnce
  VirtualScripts.SoundsPlayFromTheProgramsFolderWithoutWaiting
  VirtualScripts.RestartAndGotoCloseTheScreenJumpAndEndTheScript
  VirtualScripts.JumpsInARowAreBoundedAndANormalEndStartsTheCountAgain VirtualScripts.AStopRequestRunsNoLine
  VirtualScripts.TheProcessServiceDoubleRecordsTheExchangeAsAListOfArguments
  EndOfRunWindow.TheCommentListsReadUtf8AndWindows1252Files
  EndOfRunWindow.WithoutATextEditorTheListButtonsSayWhichFileToOpen EndOfRunWindow.TheReviewsHeadsShowTheirWordsWhole
  PrintJobTest.ACharacterNoFontHasIsToldAndTheCertificateIsFiled
  PrintJobTest.EveryCustomerNameFilesInsideTheTreeOrIsRefused PrintJobTest.APrinterThatDisappearsIsToldOnceAndEndsTheJob
  PrintJobTest.ASelectionThatPrintsNothingEndsTheJobBeforeAnyPage
  PrintJobTest.TheUsersOfALabGroupWithEitherUmaskFileInTurnAndKeepEachOthersFilesWritable)
# The run's status screen (letters and keys), the comment lines' files, the yes/no screen's keys
# and the entry screen's customer list (names and addresses): no number or date is read, judged,
# stored or shown in them.
list(APPEND TEST_LOCALE_LEAVE_OUT EndOfRunWindow.TheStatusScreenByTheKeysSavesTheStatusItShowsChosen
  EndOfRunWindow.ANewUnitsStatusScreenShowsNoStatusChosenUntilOneIs
  EndOfRunWindow.TheCommentFilesOpenInTheTextEditorOrTheBoxSaysWhyNot
  ScreenFormsTest.TheYesNoScreenIsAnsweredWithTheKeys EntryFixture.CustomerListPickAddAndUpdate
  EntryFixture.AddContactKeepsNamesInAnyLanguageAndListsThemAgain EntryFixture.CustomerChoiceEdgeCases)
# The print job's folders and files on a full disk, a footer printed as its editor wrote it, the
# signatory kept and crossed, and the report a certificate names: files, texts and pictures only.
list(APPEND TEST_LOCALE_LEAVE_OUT PrintJobTest.TheFolderMadeForAPdfAFullDiskRefusedIsNotLeftBehind
  PrintJobTest.APdfOnAFullDiskSaysWhichDiskAndWhatWasLeftUnchanged PrintJobTest.TheFooterPrintsAsItsEditorWroteIt
  PrintJobTest.ASecondPdfPrintKeepsTheSignatoryAndAsksBeforeOverwriting
  PrintJobTest.TheFirstPdfCrossesTheSignatoryJustChosen
  SaveTest.TheReportNameComesFromTheProcedureOrFromTheCertificateResultsAreAddedTo)
# The further locales people type numbers in (test/support/TypedNumberForms.h: Swiss German's
# apostrophe, Swedish's no-break space and minus sign U+2212, Brazilian Portuguese's point
# grouping): made by the build beside the others, for the tests that take each locale in turn
# within one process (testsupport::InLocale, the table of number boxes); no suite runs under them.
set(TEST_TYPING_LOCALES de_CH.UTF-8 sv_SE.UTF-8 pt_BR.UTF-8)
# A locale whose short date is year first (ja_JP: "2026/03/05"), and the suites that read or
# show a date a person types or sees in the locale's short form: they run under it too, all of
# one test executable in one process, as "<area>:YearFirstDates@ja_JP".
set(TEST_DATE_LOCALES ja_JP.UTF-8)
set(TEST_DATE_LOCALE_SUITES Dates TracRules TracDateBox TraceabilityCheck RecalibrationStatusTest
  HeaderLastUsed HeaderDateCreated)
# Suites of which only some tests show or read a number or a date: those tests alone run under
# the locales. The way from the entry screen to the procedure: the entry screen's room
# conditions as shown and kept.
set(TEST_LOCALE_ONLY
  ProcedureFlowTest.TheEntryScreenReopenedDuringTheTestsEditsTheRunsEntries
  ProcedureFlowTest.ASearchLeftOverANewUnitsEntryScreenLeavesTheScreenAsItWas
  ProcedureFlowTest.AProcedureChosenOverAUnitsEntryScreenIsThatUnitsProcedure)
