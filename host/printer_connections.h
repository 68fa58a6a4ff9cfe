/*
** printer_connections.h - connecting the printer, the array text writer and
** the input expressions to the layers that print through them.
*/
#ifndef VOSK_HOST_PRINTER_CONNECTIONS_H
#define VOSK_HOST_PRINTER_CONNECTIONS_H

namespace vosk {

/* From here on every text form of a value is written by the printer: value
** texts, attribute texts, results and output; the printer walks arrays with
** the array functions' own queries and deep copy; an expression typed as a
** statement is evaluated and printed; the print-value command prints the
** object's value. */
void ConnectPrinterLayers();

}  // namespace vosk

#endif  // VOSK_HOST_PRINTER_CONNECTIONS_H
