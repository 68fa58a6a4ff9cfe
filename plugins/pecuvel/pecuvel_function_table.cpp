/*
** pecuvel_function_table.cpp - Pecuvel's table: names, parameter
** declarations, callbacks and help texts.
**
** Every help text follows one convention: money received is positive and
** money paid out negative; Type 0 means payments at the end of each period,
** 1 at the beginning.
*/
#include "plugins/pecuvel/pecuvel_function_table.h"

#include "plugins/pecuvel/pecuvel_functions.h"

namespace vosk::pecuvel {

namespace {

/* In table order. */
constexpr const char *kNames[kFunctionCount] = {
    "CumIPmt", "CumPrinc", "Fv", "IPmt", "Irr", "NPer", "Npv", "Pmt", "PPmt", "Pv", "Rate", "XIrr", "XNpv",
};

}  // namespace

// The three strings go to NewPluginLibrary in PluginInitialize, and the id that comes back is the
// library each row of functionTable is then added to. A namespace-scope const has internal linkage
// by default in C++. It is the extern declaration in the included header that lets
// pecuvel_entry_points.cpp link to this object and to the table below, so keep that include and
// the declarations matching. The title here is separate from kSettingsName, the name used for the
// settings entry, so changing one leaves the other as it was.
const FunctionLibrary financialLibrary = {"Financial", "__financial_", "Financial Functions."};

// Each row takes its name from kNames by index, so a new function needs kFunctionCount, kNames and
// a row changed together. A missing last row still compiles and leaves null pointers that
// PluginInitialize would register; an extra one does not compile. The callbacks share one
// signature, so the compiler cannot catch two swapped between rows. They read arguments by
// position, so reordering a declaration means changing its callback too: Guess is third for Irr
// (Values, I, Guess) but sixth for Rate (NPer, Pmt, Pv, Fv, Type, Guess). Adjacent literals join
// without a separator, hence the space ending each continued piece.
const FinancialFunction functionTable[kFunctionCount] = {
    {kNames[0], "(Rate,Nper,Pv : numeric atomic ; Start_per,End_per,Type : optional numeric atomic)",
     CumIPmtFunction,
     "Cumulative interest paid on a loan of present value Pv at interest Rate per period over Nper periods, "
     "from period Start_per through End_per (by default the first through the last period). Type is 0 (the "
     "default) for payments at the end of each period, 1 for payments at the beginning. Money received is "
     "positive and money paid out negative, so the interest paid on a loan received is negative."},
    {kNames[1], "(Rate,Nper,Pv : numeric atomic ; Start_per,End_per,Type : optional numeric atomic)",
     CumPrincFunction,
     "Cumulative principal repaid on a loan of present value Pv at interest Rate per period over Nper periods, "
     "from period Start_per through End_per (by default the first through the last period). Type is 0 (the "
     "default) for payments at the end of each period, 1 for payments at the beginning. Money received is "
     "positive and money paid out negative, so the principal repaid on a loan received is negative."},
    {kNames[2], "(Rate,Nper,Pmt : numeric atomic ; Pv,Type : optional numeric atomic)", FvFunction,
     "Future value after Nper periods of a series of equal payments Pmt at interest Rate per period, with an "
     "optional present value Pv (default 0) at the start. Type is 0 (the default) for payments at the end of "
     "each period, 1 for payments at the beginning. Money received is positive and money paid out negative: "
     "deposits are negative and give a positive future value."},
    {kNames[3], "(Rate,per,Nper,Pv : numeric atomic ; Fv,Type : optional numeric atomic)",
     IPmtFunction,
     "Interest part of the payment in period per of a loan or annuity of present value Pv at interest Rate per "
     "period over Nper periods, leaving the future value Fv (default 0) at the end. Type is 0 (the default) for "
     "payments at the end of each period, 1 for payments at the beginning. Money received is positive and money "
     "paid out negative."},
    {kNames[4], "(Values : numeric ArrayType[I] ; I : IndexType ; Guess : optional numeric atomic)",
     IrrFunction,
     "Internal rate of return of the cash flows Values along index I, one per period in the order of I: the "
     "interest rate per period at which their net present value is 0. Guess (default 10%) is where the search "
     "starts. Money received is positive and money paid out negative, so the flows must hold at least one of "
     "each. Where the search from the guess finds no rate, the rates from the guess down to -100% and then "
     "those above it are scanned for one, so a negative rate of return is found too. The search stops where the "
     "net present value is within 1e-6 of 0, or within 1e-6 of the largest flow where that is smaller than 1."},
    {kNames[5], "(Rate,Pmt,Pv : numeric atomic ; Fv,Type : optional numeric atomic)", NPerFunction,
     "Number of periods needed to pay off a present value Pv, or to reach the future value Fv (default 0), with "
     "equal payments Pmt at interest Rate per period. Type is 0 (the default) for payments at the end of each "
     "period, 1 for payments at the beginning. Money received is positive and money paid out negative, so Pmt "
     "and Pv have opposite signs."},
    {kNames[6], "(Rate : numeric atomic ; Values : numeric[I] ; I:IndexType)", NpvFunction,
     "Net present value at interest Rate per period of the cash flows Values along index I, one per period in "
     "the order of I, the first discounted by one period. Money received is positive and money paid out "
     "negative."},
    {kNames[7], "(Rate,Nper,Pv : numeric atomic ; Fv,Type : optional numeric atomic)", PmtFunction,
     "Payment per period that pays off a present value Pv over Nper periods at interest Rate per period, leaving "
     "the future value Fv (default 0). Type is 0 (the default) for payments at the end of each period, 1 for "
     "payments at the beginning. Money received is positive and money paid out negative: a loan received (Pv "
     "positive) gives a negative payment."},
    {kNames[8], "(Rate,Per,Nper,Pv : numeric atomic ; Fv,Type : optional numeric atomic)",
     PPmtFunction,
     "Principal part of the payment in period Per of a loan or annuity of present value Pv at interest Rate per "
     "period over Nper periods, leaving the future value Fv (default 0). Type is 0 (the default) for payments "
     "at the end of each period, 1 for payments at the beginning. Money received is positive and money paid out "
     "negative."},
    {kNames[9], "(Rate,Nper,Pmt : numeric atomic ; Fv,Type : optional numeric atomic)", PvFunction,
     "Present value of Nper equal payments Pmt at interest Rate per period, with an optional future value Fv "
     "(default 0) at the end. Type is 0 (the default) for payments at the end of each period, 1 for payments at "
     "the beginning. Money received is positive and money paid out negative: payments received give a negative "
     "present value, the price of buying them."},
    {kNames[10], "(NPer,Pmt,Pv : numeric atomic ; Fv,Type,Guess : optional numeric atomic)",
     RateFunction,
     "Interest rate per period at which NPer equal payments Pmt pay off the present value Pv, leaving the future "
     "value Fv (default 0). Type is 0 (the default) for payments at the end of each period, 1 for payments at "
     "the beginning; Guess (default 10%) is where the search starts. Money received is positive and money paid "
     "out negative, so Pmt and Pv have opposite signs."},
    {kNames[11], "(Values : numeric[I] ; dates : ArrayType[I] ; I : IndexType ; guess : optional numeric atomic)",
     XIrrFunction,
     "Annual internal rate of return of the cash flows Values made on the given dates, both along index I: the "
     "rate at which their net present value, discounted by the days from the first date over 365, is 0. guess "
     "(default 10%) is where the search starts. Money received is positive and money paid out negative, so the "
     "flows must hold at least one of each. Where the search from the guess finds no rate, the rates from the "
     "guess down to -100% and then those above it are scanned for one, so a negative rate of return is found "
     "too. The search stops where the net present value is within 1e-6 of 0, or within 1e-6 of the largest "
     "flow where that is smaller than 1."},
    {kNames[12], "(Rate : numeric atomic ; Values : numeric ArrayType[I] ; Dates : ArrayType[I] ; I : IndexType)",
     XNpvFunction,
     "Net present value at the annual interest Rate of the cash flows Values made on the given Dates, both along "
     "index I, each discounted by the days from the first date over 365. Money received is positive and money "
     "paid out negative."},
};

}  // namespace vosk::pecuvel
