resource URES_TYPE_STR_LIST (1026, messagePieces)
{{
  "Unexpected character: ", "", " in function ", "Expecting an object", "Expecting an object of class ",
  "Error", "Warning", "Syntax error", "Command error", "Evaluation error", "Internal error", "Resource error",
  "", "0"
}};
