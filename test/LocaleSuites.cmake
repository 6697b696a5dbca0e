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
  FittedValueText GroupDigits LeadingNumberValue Val ValComma Rounding Dates TypedNumber
  CheckedNumbers SplitValueUnits PrefixFor UnitOf EngValueOf ExactNumberValue UngroupedNumberText
  StoredNumberText
  # the register's dates, due dates, numbering
  RecalibrationStatusTest TraceabilityCheck TraceabilityAfterLogin StandardsCheckTest TracRules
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
  JobSheetRules JobFormTest
  # the command scripts' registers and date markers (the locale's decimal sign and date separator),
  # the external programs, and the run's way from the entry screen to its procedure
  VirtualScripts RealTimeScripts ScriptTextTest ExternalPrograms ProcedureFlowTest
  # the procedure editor: values checked, imported from the old format and made accredited, prices
  ValidateTest CheckFormula ScaledResolution WizardRecords LoopResolution MeterTables LegacyRules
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
  Download
  # a whole run, saved and printed
  WholeDemoRun)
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
  ExternalPrograms.TheOperatorEndsTheWaitForAProgramThatNeverEnds ProcedureFlowTest.TheOptionsScreenKeepsItsKeys)
