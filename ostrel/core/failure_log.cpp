/*
 * Formats a failure's place and hands it to the debug logger.
 */
#include "core/failure_log.h"

#include "skarbo/skarbo.h"

void LogFailure(const char* header, int line)
{
    SkarboLog("\n*** file: %s; line: %d;", header, line);
}
