// Registration of the action routines of the database layer with the
// interpreter: 134 (database-profile field), 222 (terminal number), 300 and
// 301 (attach and detach a database) and 317 to 320 (QVX requests); the
// table value test of the expression language goes through the data source.
#pragma once

namespace wc {

void RegisterDatabaseActions();

}  // namespace wc
