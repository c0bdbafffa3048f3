/*
 * Register supplies the services that Active consults before Read or Failed may write; a missing
 * log callback silences both lines just as a skipped node does.
 */
#include "linear/reader_log.h"

#include "records/bar_tree.h"

void ReaderLog::Register(SkarboTreeNode* root, SkarboServices* services)
{
    services_ = services;
    BarTreeAddNode(&node_, title_, root);
}

bool ReaderLog::Active() { return !BarTreeSkip(services_, &node_) && services_->log; }

void ReaderLog::Read(const char* text)
{
    if (Active())
        services_->log("%s '%s'", prefix_, text);
}

void ReaderLog::Failed(const char* why)
{
    if (Active())
        services_->log("%s failed%s", prefix_, why);
}
