// automation_member_tables.h - the rows of the four interfaces, in slot
// order. Included only by automation_members.h; constant data, so that the
// type library can be built from it at compile time.
#ifndef VOSK_HOST_AUTOMATION_AUTOMATION_MEMBER_TABLES_H
#define VOSK_HOST_AUTOMATION_AUTOMATION_MEMBER_TABLES_H

namespace vosk::member_tables {

using K = MemberKind;
using T = AutomationType;

// Help strings a property's get and put forms share.
inline constexpr const char *kCommandHelp =
    "Sets and returns the contents of the Command buffer, which is sent to the engine with the Send method";
// Shared by the CurrentModule get row and its PutRef row; this property has no plain Put row.
inline constexpr const char *kCurrentModuleHelp = "Sets and returns the current module in the open Quorvel model";
// Shared by two separate methods, GetObjectByName and Get, not by the two forms of one property,
// so a change of wording shows under both names.
inline constexpr const char *kGetObjectHelp =
    "Returns a handle to an instance of class QVObject representing an Quorvel Object.";
// Serves both Photo rows, slots 23 and 24. Adjacent literals join without a separator, so the
// blank before the closing quote keeps the two halves of the sentence apart.
inline constexpr const char *kPhotoHelp =
    "Sets and returns the Photo value.  If photo is true and the log window is displayed, all communications with "
    "the engine are copied to the Quorvel Log window.";
inline constexpr const char *kClassTypeHelp = "Sets and returns the class of the current object";
// Used by the Name rows of QVObject and also by those of QVIndex, so an edit here changes the help
// of both interfaces.
inline constexpr const char *kObjectNameHelp = "Sets and returns the name of the object";
// Kept apart from kTableResultTypeHelp because the two interfaces word it differently; the values
// 0 to 2 are the same in both and have to stay in step.
inline constexpr const char *kObjectResultTypeHelp = "Sets and returns the result type.  0=mid, 1=mean, 2=sample";
inline constexpr const char *kTableNameHelp = "Sets and returns the name of the table object";
inline constexpr const char *kTableTypeHelp =
    "Sets and returns the table type:  v=result table, d=input table.  For internal use only.";
inline constexpr const char *kTableResultTypeHelp =
    "Sets and returns the result type for a result table.  0=mid, 1=mean, 2=sample";

// Slots run from 7 to 29 without a gap; the first seven belong to IUnknown (three) and IDispatch
// (four). A row's slot must match the position of its method in the C++ interface, so a new member
// goes at the end. Both rows of a property repeat its name and DISPID, and only the kind tells
// them apart: "Command" resolves to 0x68030005, then Invoke with the property-get flag takes slot
// 11 with no argument, and without that flag slot 10 with one. CurrentModule's PutRef row is found
// for any call without the get flag.
inline constexpr AutomationMember kEngineMembers[] = {
    {"AddModule", 0x60030008, K::Method, 7, {{"FilePath", T::Text}, {"Merge", T::Bool}}, T::Text,
     "Adds a filed module to the current model"},
    {"CloseModel", 0x60030009, K::Method, 8, {}, T::Bool, "Closes the current model and releases all QVObjects"},
    {"ErrorText", 0x68030006, K::Get, 9, {}, T::Text,
     "Returns the error text for the most recent engine transaction"},
    {"Command", 0x68030005, K::Put, 10, {{"", T::Text}}, T::None, kCommandHelp},
    {"Command", 0x68030005, K::Get, 11, {}, T::Text, kCommandHelp},
    {"CreateObject", 0x6003000a, K::Method, 12, {{"ObjName", T::Text}, {"ObjType", T::Text}}, T::Object,
     "Creates a new instance of QVObject class, representing an Quorvel object."},
    {"CurrentModule", 0x68030004, K::Get, 13, {}, T::Object, kCurrentModuleHelp},
    {"CurrentModule", 0x68030004, K::PutRef, 14, {{"", T::Object}}, T::None, kCurrentModuleHelp},
    {"DeleteObject", 0x6003000b, K::Method, 15, {{"AObject", T::Object}}, T::Variant, "Deletes the specified object."},
    {"ErrorCode", 0x68030003, K::Get, 16, {}, T::I2, "Returns the error code for the most recent engine transaction"},
    {"GetObjectByName", 0x6003000c, K::Method, 17, {{"ObjName", T::Text}}, T::Object, kGetObjectHelp},
    {"Get", 0x60030015, K::Method, 18, {{"ObjName", T::Text}}, T::Object, kGetObjectHelp},
    {"CreateModel", 0x6003000d, K::Method, 19, {{"NewModelName", T::Text}}, T::Bool,
     "Creates a new model with the specified model name"},
    {"Log", 0x68030002, K::Get, 20, {}, T::Text, "Returns the record of Server-Engine transactions"},
    {"OpenModel", 0x6003000e, K::Method, 21, {{"Path", T::Text}}, T::Text,
     "Opens the named model, located at the specified directory path."},
    {"ResetError", 0x6003000f, K::Method, 22, {}, T::None, "Resets the ErrorText and ErrorCode properties "},
    {"Photo", 0x68030001, K::Put, 23, {{"", T::Bool}}, T::None, kPhotoHelp},
    {"Photo", 0x68030001, K::Get, 24, {}, T::Bool, kPhotoHelp},
    {"ReadScript", 0x60030011, K::Method, 25, {{"FilePath", T::Text}}, T::Bool,
     "Reads the specified Quorvel script file and executes its contents."},
    {"SaveModel", 0x60030012, K::Method, 26, {{"FilePath", T::Text}}, T::Bool,
     "Saves the current Quorvel model.  Saved models can be opened on both Mac or PC platforms by Quorvel."},
    {"SaveModuleFile", 0x60030013, K::Method, 27, {{"ModName", T::Text}, {"Path", T::Text}}, T::Bool,
     "Saves the current module as a filed module."},
    {"Send", 0x60030014, K::Method, 28, {}, T::Bool, "Sends the contents of the Command property to the Engine"},
    {"OutputBuffer", 0x68030000, K::Get, 29, {}, T::Text, "Returns the contents of the Engine output buffer"},
};

// A DISPID is unique only within its own interface: 0x68030005 is ClassType here, Command on the
// engine and SetIndexOrder on a table. DefTable, Result and ResultTable have a get row alone.
// InvokedMember returns that row even for a put call, and the argument count then decides: a put
// that carries one value meets a row with 0 parameters and ends in DISP_E_BADPARAMCOUNT.
inline constexpr AutomationMember kObjectMembers[] = {
    {"ClassType", 0x68030005, K::Put, 7, {{"", T::Text}}, T::None, kClassTypeHelp},
    {"ClassType", 0x68030005, K::Get, 8, {}, T::Text, kClassTypeHelp},
    {"CreateDefTable", 0x6003000a, K::Method, 9, {{"IndexArray", T::TextArray}}, T::Bool,
     "Creates a new input table as the definition of the current object"},
    {"DefTable", 0x68030004, K::Get, 10, {}, T::Table, "Returns a handle to a definition table"},
    {"GetAttribute", 0x6003000b, K::Method, 11, {{"AttName", T::Text}}, T::Variant,
     "Returns the value of the specified attribute"},
    {"Name", 0x68030003, K::Put, 12, {{"", T::Text}}, T::None, kObjectNameHelp},
    {"Name", 0x68030003, K::Get, 13, {}, T::Text, kObjectNameHelp},
    {"SetAttribute", 0x6003000c, K::Method, 14, {{"AttName", T::Text}, {"AttValue", T::Variant}}, T::Bool,
     "Sets the specified object attribute"},
    {"Result", 0x68030002, K::Get, 15, {}, T::Variant, "Returns the result of the current object"},
    {"ResultTable", 0x68030001, K::Get, 16, {}, T::Table, "Returns a handle to a result table for the current object"},
    {"ResultType", 0x68030000, K::Put, 17, {{"", T::I2}}, T::None, kObjectResultTypeHelp},
    {"ResultType", 0x68030000, K::Get, 18, {}, T::I2, kObjectResultTypeHelp},
};

// DISPIDs follow neither slot order nor an unbroken sequence (slot 12 has 0x60030010, slot 19 has
// 0x60030012), so they cannot be worked out from the slot and each is written out. IndexNames is a
// property get that takes an argument: Arguments() gives 1, so Invoke refuses it without an index
// number. The cell members take all subscripts in a single VARIANT, which keeps their count fixed
// whatever the number of dimensions: 1 for the GetData pair, 2 for the SetData pair. ObtainTable
// has a null help string, which any reader of the rows must allow for.
inline constexpr AutomationMember kTableMembers[] = {
    {"GetDataByElements", 0x60030009, K::Method, 7, {{"IndexPtrs", T::Variant}}, T::Variant,
     "Returns the value of the specified cell in the specified input or result table.  Cell is specified with "
     "integer pointers into each of the tables' indexes"},
    {"GetDataByLabels", 0x6003000a, K::Method, 8, {{"IndexLabs", T::Variant}}, T::Variant,
     "Returns the value of the specified cell in the specified input or result table.  Cell is specifed by index "
     "labels"},
    {"GetIndexObject", 0x6003000d, K::Method, 9, {{"IName", T::Text}}, T::Index, "Gets Index Object by it's name"},
    {"SetDataByElements", 0x6003000e, K::Method, 10, {{"Element", T::Variant}, {"IndexPtrs", T::Variant}}, T::Bool,
     "Sets the value of a cell in an input table.  Cell located specified with pointers"},
    {"SetDataByLabels", 0x6003000f, K::Method, 11, {{"ElementValue", T::Variant}, {"IndexLabs", T::Variant}},
     T::Bool, "Sets the value of a cell in an input table.  Cell located specified with labels"},
    {"ObtainTable", 0x60030010, K::Method, 12, {}, T::Bool, nullptr},
    {"IndexNames", 0x68030004, K::Get, 13, {{"IndexNo", T::I2}}, T::Text,
     "Returns the name of an object's specified index"},
    {"Name", 0x68030003, K::Put, 14, {{"", T::Text}}, T::None, kTableNameHelp},
    {"Name", 0x68030003, K::Get, 15, {}, T::Text, kTableNameHelp},
    {"NumDims", 0x68030002, K::Get, 16, {}, T::I2, "Returns the number of dimensions of the table"},
    {"TableType", 0x68030001, K::Get, 17, {}, T::Text, kTableTypeHelp},
    {"TableType", 0x68030001, K::Put, 18, {{"", T::Text}}, T::None, kTableTypeHelp},
    {"Update", 0x60030012, K::Method, 19, {}, T::Bool,
     "This method updates definitions of definition tables and requeries the engine for result tables"},
    {"ResultType", 0x68030000, K::Put, 20, {{"", T::I2}}, T::None, kTableResultTypeHelp},
    {"ResultType", 0x68030000, K::Get, 21, {}, T::I2, kTableResultTypeHelp},
    // A method with a DISPID of the property range, as hosts know it.
    {"SetIndexOrder", 0x68030005, K::Method, 22, {{"IndexArray", T::TextArray, false}}, T::Bool,
     "Sets the index order for functions of QVTable"},
    {"GetSafeArray", 0x60030021, K::Method, 23, {}, T::Variant, "Retrieves the QVTable as a SafeArray"},
    {"PutSafeArray", 0x60030022, K::Method, 24, {{"theVal", T::Variant}}, T::Bool,
     "Replaces the QVTable with the passed in value"},
};

// Send shares only its name with the engine's Send: its DISPID is 0x60030001 here and 0x60030014
// there, so an id obtained from one interface must not be used on another. Positions and the
// element count cross as I4, while a table's NumDims and IndexNames use I2; the VARIANT type
// Invoke writes has to follow the row.
inline constexpr AutomationMember kIndexMembers[] = {
    {"Send", 0x60030001, K::Method, 7, {}, T::Bool, nullptr},
    {"ObtainIndex", 0x60030004, K::Method, 8, {{"IndName", T::Text}}, T::Bool,
     "For internal use only.  Used by QVTable class when an index object is created."},
    {"GetNumberByValue", 0x60030005, K::Method, 9, {{"w", T::Variant}}, T::I4,
     "Returns an index element's position in the index given its label."},
    {"GetValueByNumber", 0x60030006, K::Method, 10, {{"i", T::I4}}, T::Variant,
     "Returns an index elements label, based on its position in the index."},
    {"IndexElements", 0x68030000, K::Get, 11, {}, T::I4, "Returns the number of elements in the index."},
    {"Name", 0x68030003, K::Put, 12, {{"", T::Text}}, T::None, kObjectNameHelp},
    {"Name", 0x68030003, K::Get, 13, {}, T::Text, kObjectNameHelp},
};

// The initialisers follow the field order of AutomationInterface: name, interface id, help,
// hidden, members. The id and the rows are held by pointer and span, not copied, so they need
// static storage, which namespace-scope constants have. This is the one interface flagged as
// hidden.
inline constexpr AutomationInterface kEngine = {
    "_QVEngine", &com::IID__QVEngine,
    "The Engine object class.  Its methods allow you to initialize the engine, and open, close, create, and save "
    "models.",
    true, kEngineMembers};
// Rows of type T::Object, such as CreateObject, Get and CurrentModule on the engine, hand out or
// take objects of this interface.
inline constexpr AutomationInterface kObject = {
    "QVObject", &com::IID_QVObject,
    "The Quorvel Object class manages Quorvel variables, including indexes.  Instances of the object class are "
    "created using the GetObjectByName and CreateObject methods of the Engine class",
    false, kObjectMembers};
// Reached through the two T::Table rows of kObjectMembers, DefTable and ResultTable.
inline constexpr AutomationInterface kTable = {
    "QVTable", &com::IID_QVTable,
    "Table objects represent Quorvel definition and result attributes which are multidimensional.  Table object "
    "instances are created using the DefTable and ResultTable methods of the Object class.",
    false, kTableMembers};
// Reached through GetIndexObject, the one row whose result is T::Index.
inline constexpr AutomationInterface kIndex = {
    "QVIndex", &com::IID_QVIndex,
    "Index objects contain information about indexes of table objects.  Index objects are automatically created "
    "when you use ResultTable or DefTable methods of class QVObject.",
    false, kIndexMembers};

}  // namespace vosk::member_tables

#endif
