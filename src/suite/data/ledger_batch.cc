// qxcgl::LedgerBatch: a batch of the store's connection pool on the ledger
// of the session's props string.
#include <memory>

#include "qxcgl/ledger.h"
#include "store/pool.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/session_props.h"

namespace qxcgl {

struct LedgerBatch::Open {
  std::unique_ptr<store::Batch> batch;
};

LedgerBatch::LedgerBatch()
    : open_(std::make_unique<Open>(Open{store::ConnectionPool::Instance().OpenBatch(
          data::SessionProps(), data::LedgerMigrations())})) {}

LedgerBatch::~LedgerBatch() = default;

void LedgerBatch::Commit() { open_->batch->Commit(); }

}  // namespace qxcgl
