// The data source behind the expression language's table value test
// (LOOKUP(): a table is looked for where its database profile puts it (the
// project's data database, an attached file or a remote database), and the
// statement is written in that database's form (quoting, no-lock hint,
// schema prefix).
#pragma once

namespace wc {

// Makes every table value test go through a DataSource.
void InstallDataSourceLookup();

}  // namespace wc
