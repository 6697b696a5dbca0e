#pragma once
// The fields of each record type of the repositories, in the stored order, as X-macro
// lists: X(member, "stored name"). Each member carries the stored name as the schema
// (common/schema/Schema.cpp) spells it; where C++ cannot hold a character of the name the
// member spells it thus: "(" and "/" and "\\" and blanks become "_", ")" is dropped,
// "%" is PCT, "(+" and "(-" are _PLUS_ and _MINUS_, and a name that starts with a digit
// gets a leading "_" ("TOLERANCE(-VALUE)" is TOLERANCE_MINUS_VALUE, "5051TERM" is
// _5051TERM, "IEEE\\RS232" is IEEE_RS232, "Stock Code" is Stock_Code).
// The lists are checked against the schema by test/common/repositories.

// INITIALIZE: 30 fields
#define SUITE_INITIALIZE_FIELDS(X)                                                                           \
    X(CERT_TITLE, "CERT_TITLE")                                                                              \
    X(LAB_NO, "LAB_NO")                                                                                      \
    X(LAB_ADDRESS1, "LAB_ADDRESS1")                                                                          \
    X(LAB_ADDRESS2, "LAB_ADDRESS2")                                                                          \
    X(LAB_ADDRESS3, "LAB_ADDRESS3")                                                                          \
    X(LAB_ADDRESS4, "LAB_ADDRESS4")                                                                          \
    X(LAB_ADDRESS5, "LAB_ADDRESS5")                                                                          \
    X(SIG1, "SIG1")                                                                                          \
    X(SIG2, "SIG2")                                                                                          \
    X(SIG3, "SIG3")                                                                                          \
    X(SIG4, "SIG4")                                                                                          \
    X(SIG5, "SIG5")                                                                                          \
    X(TEMP_UNCERT, "TEMP_UNCERT")                                                                            \
    X(HUM_UNCERT, "HUM_UNCERT")                                                                              \
    X(MAINS_V_UNCERT, "MAINS_V_UNCERT")                                                                      \
    X(MAINS_F_UNCERT, "MAINS_F_UNCERT")                                                                      \
    X(SYSTEM_NO, "SYSTEM_NO")                                                                                \
    X(LAST_CERT_NO, "LAST_CERT_NO")                                                                          \
    X(MARGINAL_PASS, "MARGINAL_PASS")                                                                        \
    X(DATA_PATH, "DATA_PATH")                                                                                \
    X(RESULTS_PATH, "RESULTS_PATH")                                                                          \
    X(PROC_PATH, "PROC_PATH")                                                                                \
    X(DIO_CARD, "DIO_CARD")                                                                                  \
    X(IEEE_CARD, "IEEE_CARD")                                                                                \
    X(SOUND_CARD, "SOUND_CARD")                                                                              \
    X(SPARE_1, "SPARE_1")                                                                                    \
    X(SPARE_2, "SPARE_2")                                                                                    \
    X(SPARE_3, "SPARE_3")                                                                                    \
    X(SPARE_4, "SPARE_4")                                                                                    \
    X(SPARE_5, "SPARE_5")

// TRACEABILITY: 10 fields
#define SUITE_TRACEABILITY_FIELDS(X)                                                                         \
    X(INST_NO, "INST_NO")                                                                                    \
    X(INST_DESCRIPTION, "INST_DESCRIPTION")                                                                  \
    X(SERIAL_NO, "SERIAL_NO")                                                                                \
    X(CERT_NO, "CERT_NO")                                                                                    \
    X(CAL_DATE, "CAL_DATE")                                                                                  \
    X(CAL_PERIOD, "CAL_PERIOD")                                                                              \
    X(IEEE_RS232, "IEEE\\RS232")                                                                             \
    X(VALUE, "VALUE")                                                                                        \
    X(Location, "Location")                                                                                  \
    X(LabProc, "LabProc")

// INSTRUMENTS: 38 fields
#define SUITE_INSTRUMENTS_FIELDS(X)                                                                          \
    X(Inst_ID, "Inst_ID")                                                                                    \
    X(Manufacturer, "Manufacturer")                                                                          \
    X(Model_no, "Model_no")                                                                                  \
    X(Serial_no, "Serial_no")                                                                                \
    X(Description, "Description")                                                                            \
    X(no_certs, "no_certs")                                                                                  \
    X(Stores_Code, "Stores_Code")                                                                            \
    X(Location, "Location")                                                                                  \
    X(Status, "Status")                                                                                      \
    X(contact_Name, "contact_Name")                                                                          \
    X(Inst_Cost, "Inst_Cost")                                                                                \
    X(Cust_Acc_No, "Cust_Acc_No")                                                                            \
    X(Cust_Name, "Cust_Name")                                                                                \
    X(Cust_Add1, "Cust_Add1")                                                                                \
    X(Cust_Add2, "Cust_Add2")                                                                                \
    X(Cust_Add3, "Cust_Add3")                                                                                \
    X(Cust_Add4, "Cust_Add4")                                                                                \
    X(Cust_Tel, "Cust_Tel")                                                                                  \
    X(Cust_Fax, "Cust_Fax")                                                                                  \
    X(Date_Acquired, "Date_Acquired")                                                                        \
    X(Date_Scrapped, "Date_Scrapped")                                                                        \
    X(Comment_1, "Comment_1")                                                                                \
    X(Comment_2, "Comment_2")                                                                                \
    X(NTCert_B, "NTCert_B")                                                                                  \
    X(NTCert_BA, "NTCert_BA")                                                                                \
    X(NAMAS_B, "NAMAS_B")                                                                                    \
    X(NAMAS_BA, "NAMAS_BA")                                                                                  \
    X(Light_Repair, "Light_Repair")                                                                          \
    X(Procedure, "Procedure")                                                                                \
    X(Cal_Source, "Cal_Source")                                                                              \
    X(Special_Price, "Special_Price")                                                                        \
    X(Contract_No, "Contract_No")                                                                            \
    X(Cals_Per_Contract, "Cals_Per_Contract")                                                                \
    X(Spare_1, "Spare_1")                                                                                    \
    X(Spare_2, "Spare_2")                                                                                    \
    X(Spare_3, "Spare_3")                                                                                    \
    X(Spare_4, "Spare_4")                                                                                    \
    X(Spare_5, "Spare_5")

// INSTINFO: 7 fields
#define SUITE_INSTINFO_FIELDS(X)                                                                             \
    X(PROCEDURE, "PROCEDURE")                                                                                \
    X(DESCRIPTION, "DESCRIPTION")                                                                            \
    X(MANUFACTURER, "MANUFACTURER")                                                                          \
    X(MODEL, "MODEL")                                                                                        \
    X(VERSION, "VERSION")                                                                                    \
    X(IDNUMBER, "IDNUMBER")                                                                                  \
    X(Stock_Code, "Stock Code")

// INSTRUMENT_INFORMATION: 26 fields
#define SUITE_INSTRUMENT_INFORMATION_FIELDS(X)                                                               \
    X(INSTRUMENT_DESCRIPTION, "INSTRUMENT_DESCRIPTION")                                                      \
    X(MANUFACTURER, "MANUFACTURER")                                                                          \
    X(MODEL_NUMBER, "MODEL_NUMBER")                                                                          \
    X(VERSION_NUMBER, "VERSION_NUMBER")                                                                      \
    X(IDENT_STORES_NUMBER, "IDENT/STORES_NUMBER")                                                            \
    X(IEEE_INTERPRETER_FILE, "IEEE_INTERPRETER_FILE")                                                        \
    X(CUSTOM_UNCERT, "CUSTOM_UNCERT")                                                                        \
    X(COMM_1, "COMM(1)")                                                                                     \
    X(COMM_2, "COMM(2)")                                                                                     \
    X(COMM_3, "COMM(3)")                                                                                     \
    X(COMM_4, "COMM(4)")                                                                                     \
    X(COMM_5, "COMM(5)")                                                                                     \
    X(_5051TERM, "5051TERM")                                                                                 \
    X(TOL_TITLE, "TOL_TITLE")                                                                                \
    X(TEST_VAL_TITLE, "TEST_VAL_TITLE")                                                                      \
    X(READING_TITLE, "READING_TITLE")                                                                        \
    X(RESULT_OPT, "RESULT_OPT")                                                                              \
    X(IEEE_TRACE, "IEEE_TRACE")                                                                              \
    X(SPARE_1, "SPARE(1)")                                                                                   \
    X(SPARE_2, "SPARE(2)")                                                                                   \
    X(SPARE_3, "SPARE(3)")                                                                                   \
    X(SPARE_4, "SPARE(4)")                                                                                   \
    X(SPARE_5, "SPARE(5)")                                                                                   \
    X(ReportName, "ReportName")                                                                              \
    X(Notes, "Notes")                                                                                        \
    X(Uncert_State, "Uncert_State")

// TEST_INFORMATION: 57 fields
#define SUITE_TEST_INFORMATION_FIELDS(X)                                                                     \
    X(TEST_NUMBER, "TEST_NUMBER")                                                                            \
    X(TEST_FUNCTION, "TEST_FUNCTION")                                                                        \
    X(TEST_TYPE, "TEST_TYPE")                                                                                \
    X(TEST_TITLE, "TEST_TITLE")                                                                              \
    X(TEST_VALUE, "TEST_VALUE")                                                                              \
    X(INPUT_METHOD, "INPUT_METHOD")                                                                          \
    X(FREQUENCY, "FREQUENCY")                                                                                \
    X(UNCERTAINTIES, "UNCERTAINTIES")                                                                        \
    X(WAVEFORM, "WAVEFORM")                                                                                  \
    X(GRATICULE_HEIGHT, "GRATICULE_HEIGHT")                                                                  \
    X(TOLERANCE_PCT, "TOLERANCE(%)")                                                                         \
    X(TOLERANCE_PLUS_VALUE, "TOLERANCE(+VALUE)")                                                             \
    X(TOLERANCE_MINUS_VALUE, "TOLERANCE(-VALUE)")                                                            \
    X(INST_RANGE, "INST_RANGE")                                                                              \
    X(PCT_READING, "%READING")                                                                               \
    X(PCT_FULL_SCALE, "%FULL_SCALE")                                                                         \
    X(INST_ZERO, "INST_ZERO")                                                                                \
    X(IEEE_TO_INST_1, "IEEE_TO_INST(1)")                                                                     \
    X(IEEE_TO_INST_2, "IEEE_TO_INST(2)")                                                                     \
    X(IEEE_TO_INST_3, "IEEE_TO_INST(3)")                                                                     \
    X(IEEE_TO_INST_4, "IEEE_TO_INST(4)")                                                                     \
    X(IEEE_TO_INST_5, "IEEE_TO_INST(5)")                                                                     \
    X(IEEE_TO_INST_6, "IEEE_TO_INST(6)")                                                                     \
    X(IEEE_TO_INST_7, "IEEE_TO_INST(7)")                                                                     \
    X(IEEE_TO_INST_8, "IEEE_TO_INST(8)")                                                                     \
    X(IEEE_TO_INST_9, "IEEE_TO_INST(9)")                                                                     \
    X(IEEE_TO_INST_10, "IEEE_TO_INST(10)")                                                                   \
    X(RS232_TO_INST_1, "RS232_TO_INST(1)")                                                                   \
    X(RS232_TO_INST_2, "RS232_TO_INST(2)")                                                                   \
    X(IEEE_CAL_COMMAND, "IEEE_CAL_COMMAND")                                                                  \
    X(PROMPT_BEFORE_TEST, "PROMPT_BEFORE_TEST")                                                              \
    X(BEFORE_TEST_SCAN_TEXT, "BEFORE_TEST_SCAN/TEXT")                                                        \
    X(BEFORE_TEST_PROMPT, "BEFORE_TEST_PROMPT")                                                              \
    X(CALIBRATION_SCAN_TEXT, "CALIBRATION_SCAN/TEXT")                                                        \
    X(CALIBRATION_PROMPT, "CALIBRATION_PROMPT")                                                              \
    X(BLASTER_TEXT, "BLASTER_TEXT")                                                                          \
    X(OUTPUT_TO_5051, "OUTPUT_TO_5051")                                                                      \
    X(CAL_INSTRUMENT, "CAL_INSTRUMENT")                                                                      \
    X(DELAY_BEFORE_MEASUREMENT, "DELAY_BEFORE_MEASUREMENT")                                                  \
    X(PROCEED_ON_PASS, "PROCEED_ON_PASS")                                                                    \
    X(PRINT_RESULTS, "PRINT_RESULTS")                                                                        \
    X(NUMBER_OF_DECIMAL_PLACES, "NUMBER_OF_DECIMAL_PLACES")                                                  \
    X(METER_RANGE, "METER_RANGE")                                                                            \
    X(FORMULATION, "FORMULATION")                                                                            \
    X(Read_DP, "Read_DP")                                                                                    \
    X(AutoUnits, "AutoUnits")                                                                                \
    X(AutoUncerts, "AutoUncerts")                                                                            \
    X(Noise, "Noise")                                                                                        \
    X(MinNoSamp, "MinNoSamp")                                                                                \
    X(ExtConProg, "ExtConProg")                                                                              \
    X(ExtCalProg, "ExtCalProg")                                                                              \
    X(ExtCalPerSpec, "ExtCalPerSpec")                                                                        \
    X(Readback_Inst, "Readback Inst")                                                                        \
    X(Pre_Com, "Pre_Com")                                                                                    \
    X(Post_Com, "Post_Com")                                                                                  \
    X(LabProcUncert, "LabProcUncert")                                                                        \
    X(TraceUncertLine, "TraceUncertLine")
