#include "forward/pg_connection.h"

#include <libpq-fe.h>

namespace {

constexpr char kDefaultConnectTimeout[] = "5";

// libpq's messages on one line: "\n\t" continuations become "; ".
std::string Trimmed(const char* text) {
  std::string s = text != nullptr ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
    s.pop_back();
  for (size_t at = s.find('\n'); at != std::string::npos; at = s.find('\n', at)) {
    size_t end = at + 1;
    while (end < s.size() && (s[end] == '\t' || s[end] == ' '))
      ++end;
    s.replace(at, end - at, "; ");
  }
  return s;
}

}  // namespace

CPgConnection::~CPgConnection() {
  Close();
}

void CPgConnection::Close() {
  if (m_pConn != nullptr) {
    PQfinish(m_pConn);
    m_pConn = nullptr;
  }
}

bool CPgConnection::IsConnected() const {
  return m_pConn != nullptr && PQstatus(m_pConn) == CONNECTION_OK;
}

std::string CPgConnection::ConnectionError() const {
  return m_pConn != nullptr ? Trimmed(PQerrorMessage(m_pConn)) : "out of memory";
}

bool CPgConnection::Connect(const std::string& url, std::string& error) {
  Close();
  m_bAuthFailure = false;
  // The URL is expanded as dbname; a timeout given there overrides ours (later keys win).
  const char* keys[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {kDefaultConnectTimeout, url.c_str(), nullptr};
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
  if (options == nullptr) {
    error = "bad connection URL: " + Trimmed(parseError);
    PQfreemem(parseError);
    return false;
  }
  PQconninfoFree(options);
  m_pConn = PQconnectdbParams(keys, values, 1);
  if (!IsConnected()) {
    error = ConnectionError();
    // libpq has no code for a refused password: its messages say "authentication failed"
    // or name the password that was asked for. A password the server asked for and none
    // was given is known whatever the server's language.
    m_bAuthFailure = PQconnectionNeedsPassword(m_pConn) == 1 ||
                     error.find("authentication") != std::string::npos ||
                     error.find("password") != std::string::npos;
    Close();
    return false;
  }
  // Our texts are UTF-8 whatever the server's default; instants travel as UTC.
  PGresult* result = PQexec(
      m_pConn,
      "SET client_encoding = 'UTF8'; SET TIME ZONE 'UTC'; SET client_min_messages = warning");
  return Check(result, PGRES_COMMAND_OK, error);
}

std::string CPgConnection::Destination() const {
  if (m_pConn == nullptr)
    return "";
  return Trimmed(PQhost(m_pConn)) + ":" + Trimmed(PQport(m_pConn)) + "/" + Trimmed(PQdb(m_pConn));
}

bool CPgConnection::Check(pg_result* result, int expected, std::string& error) {
  m_sState.clear();
  const bool ok = result != nullptr && PQresultStatus(result) == expected;
  if (!ok) {
    if (result != nullptr) {
      error = Trimmed(PQresultErrorMessage(result));
      const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
      m_sState = state != nullptr ? state : "";
    }
    if (error.empty())
      error = ConnectionError();
  }
  PQclear(result);
  return ok;
}

bool CPgConnection::Exec(const std::string& sql, std::string& error) {
  if (m_pConn == nullptr) {
    error = "not connected";
    return false;
  }
  return Check(PQexec(m_pConn, sql.c_str()), PGRES_COMMAND_OK, error);
}

bool CPgConnection::Query(const std::string& sql, const std::vector<std::string>& params,
                          std::vector<std::vector<std::string>>& rows, std::string& error) {
  rows.clear();
  if (m_pConn == nullptr) {
    error = "not connected";
    return false;
  }
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params)
    values.push_back(p.c_str());
  PGresult* result = PQexecParams(m_pConn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK) {
    const int n = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < n; ++r) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int c = 0; c < columns; ++c)
        row.emplace_back(PQgetvalue(result, r, c));
    }
    PQclear(result);
    m_sState.clear();
    return true;
  }
  return Check(result, PGRES_COMMAND_OK, error);
}

bool CPgConnection::CopyBegin(const std::string& sql, std::string& error) {
  if (m_pConn == nullptr) {
    error = "not connected";
    return false;
  }
  return Check(PQexec(m_pConn, sql.c_str()), PGRES_COPY_IN, error);
}

bool CPgConnection::CopyData(const char* data, size_t size, std::string& error) {
  if (PQputCopyData(m_pConn, data, static_cast<int>(size)) != 1) {
    error = ConnectionError();
    return false;
  }
  return true;
}

bool CPgConnection::CopyEnd(std::string& error) {
  if (PQputCopyEnd(m_pConn, nullptr) != 1) {
    error = ConnectionError();
    return false;
  }
  bool ok = true;
  // The COPY's own result, then the end of results.
  while (PGresult* result = PQgetResult(m_pConn)) {
    if (PQresultStatus(result) != PGRES_COMMAND_OK && ok) {
      ok = Check(result, PGRES_COMMAND_OK, error);
      continue;
    }
    PQclear(result);
  }
  return ok;
}

std::string PgDestination(const std::string& url) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
  PQfreemem(parseError);
  std::string host, port, database, user;
  for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
    const std::string value = o->val != nullptr ? o->val : "";
    const std::string key = o->keyword;
    if (key == "host" || (key == "hostaddr" && host.empty()))
      host = value;
    else if (key == "port")
      port = value;
    else if (key == "dbname")
      database = value;
    else if (key == "user")
      user = value;
  }
  PQconninfoFree(options);
  return (host.empty() ? "localhost" : host) + ":" + (port.empty() ? "5432" : port) + "/" +
         (database.empty() ? user : database);
}

std::string PgQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += '\'';
    quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string PgUrlForLog(const std::string& url) {
  // postgresql://user:password@host...: the part between ':' and '@' after the scheme.
  std::string shown = url;
  const size_t scheme = shown.find("://");
  if (scheme != std::string::npos) {
    const size_t at = shown.find('@', scheme + 3);
    const size_t colon = shown.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
      shown.replace(colon + 1, at - colon - 1, "***");
  }
  const size_t password = shown.find("password=");
  if (password != std::string::npos) {
    size_t end = shown.find_first_of("& ", password);
    if (end == std::string::npos)
      end = shown.size();
    shown.replace(password + 9, end - password - 9, "***");
  }
  return shown;
}
