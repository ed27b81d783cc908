// The PostgreSQL client library, loaded when the first ledger on a server
// is opened. A program that only opens ledger files never loads it, nor
// the two dozen libraries it brings with it, and runs where it is not
// installed at all.
#ifndef QXCGL_STORE_PG_CLIENT_H_
#define QXCGL_STORE_PG_CLIENT_H_

#include <libpq-fe.h>

namespace qxcgl::store {

// The client's entry points the store calls, by their names without the
// library's prefix.
#define QXCGL_PG_ENTRY_POINTS(X)                                                             \
  X(clear, PQclear)                                                                          \
  X(cmdStatus, PQcmdStatus)                                                                  \
  X(cmdTuples, PQcmdTuples)                                                                  \
  X(connectdbParams, PQconnectdbParams)                                                      \
  X(describePrepared, PQdescribePrepared)                                                    \
  X(errorMessage, PQerrorMessage)                                                            \
  X(exec, PQexec)                                                                            \
  X(execPrepared, PQexecPrepared)                                                            \
  X(finish, PQfinish)                                                                        \
  X(fname, PQfname)                                                                          \
  X(ftype, PQftype)                                                                          \
  X(getisnull, PQgetisnull)                                                                  \
  X(getlength, PQgetlength)                                                                  \
  X(getvalue, PQgetvalue)                                                                    \
  X(nfields, PQnfields)                                                                      \
  X(ntuples, PQntuples)                                                                      \
  X(prepare, PQprepare)                                                                      \
  X(reset, PQreset)                                                                          \
  X(resultErrorField, PQresultErrorField)                                                    \
  X(resultStatus, PQresultStatus)                                                            \
  X(setNoticeProcessor, PQsetNoticeProcessor)                                                \
  X(status, PQstatus)                                                                        \
  X(transactionStatus, PQtransactionStatus)

struct PgClient {
#define QXCGL_PG_MEMBER(member, symbol) decltype(&::symbol) member;
  QXCGL_PG_ENTRY_POINTS(QXCGL_PG_MEMBER)
#undef QXCGL_PG_MEMBER
};

// The loaded client. The first call loads it, once per process; when it
// cannot be loaded, or lacks an entry point, every call raises kStoreFailure
// naming the library.
const PgClient& Pq();

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_PG_CLIENT_H_
