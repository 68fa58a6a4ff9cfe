/*
** printer_connections.cpp - the printer's services installed where the
** lower layers print, and the higher layers' services installed where the
** printer asks for them.
*/
#include "host/printer_connections.h"

#include "evaluator/deep_copy.h"
#include "evaluator/input_expressions.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/dimensions.h"
#include "functions/array/integer_sequences.h"
#include "host/flat_api_services.h"
#include "language/printer.h"
#include "language/printer_services.h"
#include "runtime/value_text.h"
#include "scripts/command_table.h"
#include "scripts/statement_services.h"

namespace vosk {

void ConnectPrinterLayers() {
  ConnectPrinter();

  PrinterServices printer = ThePrinterServices();
  printer.sameArrayShape = SameArrayShape;
  printer.dimensionList = DimensionList;
  printer.makeIntegerSequence = MakeIntegerSequence;
  printer.deepCopyValue = DeepCopyValue;
  (void)InstallPrinterServices(printer);

  StatementServices statements = TheStatementServices();
  statements.evaluateInputExpression = EvaluateInputExpression;
  statements.setSysvar63Text = SetSysvar63Text;
  (void)InstallStatementServices(statements);

  // A host reads a computed value as the printer writes it.
  TheFlatApiServices().valueText = [](const Value &value) {
    Tex text;
    ValueToText(text, value, 0);
    return std::string(text.View());
  };

  CommandHandlers handlers = TheCommandHandlers();
  handlers.printObjectValue = [](const CommandCall &call) { PrintObjectValue(call.object); };
  (void)InstallCommandHandlers(handlers);
}

}  // namespace vosk
