// The records of the settlement centre as kinds of record: internal
// accounts, inner and outer clients, purposes, payments, settlement types,
// notes (print layouts), and sub-message types with their sub-messages.
#ifndef QXCGL_TOOLS_QXCGL_SETTLEMENT_KINDS_H_
#define QXCGL_TOOLS_QXCGL_SETTLEMENT_KINDS_H_

#include "record_access.h"

namespace qxcgl::cli {

// QXCGL.AcntSet of Acnt, by code (Acnt). `add CODE LEDGER_ACCOUNT CLIENT`
// writes Number (the ledger account's number) and Client; the
// pseudo-members Client (an inner client's number), IntAcct, OppAcct,
// ARIntAcct, OutRptAcct and ODAcct (ledger account numbers) write the
// identifier they name, and RateFrom (a date) says from when a changed
// Rate applies.
const RecordKind& AcntKind();
// QXCGL.InnerClientSet of InnerClient, by number. The library only reads
// inner clients: writes go to QXSCSOuterClient.InnerClientUpdate.
const RecordKind& InnerClientKind();
// QXCGL.OuterClientSet of OuterClient, by number; the pseudo-member Bank
// names the bank by its number in the item class BANK.
const RecordKind& OuterClientKind();
// QXCGL.PurposeSet of Purpose, QXCGL.Payset of Pay and QXCGL.SettTypeSet
// of SettType (its ledger account by AccountNumber), each by number.
const RecordKind& PurposeKind();
const RecordKind& PayKind();
const RecordKind& SettTypeKind();
// QXCGL.NoteSet of Note, by name.
const RecordKind& NoteKind();
// QXCGL.SubMesTypeSet of SubMesType, by name; QXCGL.SubMesSet of SubMes,
// by code within the type --type names by its identifier.
const RecordKind& SubMesTypeKind();
const RecordKind& SubMesKind();

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_SETTLEMENT_KINDS_H_
