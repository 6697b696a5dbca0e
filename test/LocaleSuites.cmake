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
  DemoLabStandardsCheck NumberingFilesTest NextNumberTest CertificateNumberLogicTest
  # the screens' reading and judging
  JudgeReading MeterReadTextTest TolValue AsymmetricPerSpec LookOfVerdict OutOfSpecQuestion
  LocaleReadings LocaleTestList ReviewLineTest TestSummary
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
set(TEST_LOCALE_LEAVE_OUT SaveRepo.KilledSaves*)
# Page counts, a printer that refuses the job, the folder of a unit without a customer and the
# label's due-date choice: nothing they judge is printed in a locale's form.
list(APPEND TEST_LOCALE_LEAVE_OUT ResultSheets.PagingFollowsThePageCount PrintAfterSave.APrinterRefusingTheJob*
  PrintAfterSave.AUnitWithoutACustomer* PrintAfterSave.TheDialogsCalDueChoice*)
