/*
 * Builds the arguments or mailto URL that hand absolute file paths to a mail program as
 * attachments. MailHandOnFor picks the road by the executable's base name against kKnownMailers,
 * then by whether the program takes URLs, then files. ComposeArguments lays out each known form,
 * and every file URL comes from MailFileUrl, which rests on PercentEncoded.
 */
#include "appservices/MailHandOn.h"

#include <cstdio>
#include <cstring>

namespace {

// Every byte but letters, digits, "-._~/" and those of `kept` percent-encoded.
std::string PercentEncoded(const std::string& text, const char* kept = "") {
  std::string out;
  // Each byte is taken as unsigned, so a UTF-8 byte above 0x7F encodes as a two-digit value such
  // as %C3.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/' || (c && std::strchr(kept, c))) {
      out += char(c);
    } else {
      // Room for "%XX" and its terminator; a space becomes "%20".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string BaseName(const std::string& program) {
  const size_t slash = program.find_last_of('/');
  // "/usr/bin/thunderbird" gives "thunderbird"; a bare name is returned as it stands.
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

// The compose forms of the mail programs Debian ships, by executable name.
enum class Form { kMozilla, kClaws, kKMail, kMailto };
struct KnownMailer {
  const char* executable;
  Form form;
};
constexpr KnownMailer kKnownMailers[] = {
    {"thunderbird", Form::kMozilla}, {"icedove", Form::kMozilla},   {"seamonkey", Form::kMozilla},
    {"claws-mail", Form::kClaws},    {"sylpheed", Form::kClaws},    {"kmail", Form::kKMail},
    {"evolution", Form::kMailto},    {"geary", Form::kMailto},
};

std::vector<std::string> ComposeArguments(Form form, const std::vector<std::string>& paths) {
  std::vector<std::string> args;
  switch (form) {
    case Form::kMozilla: {
      // One list of URLs: commas and quotes inside them are encoded.
      std::string attachment = "attachment='";
      for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) attachment += ',';
        attachment += MailFileUrl(paths[i]);
      }
      attachment += '\'';
      args = {"-compose", attachment};
      break;
    }
    case Form::kClaws:
      args = {"--compose", "--attach"};
      args.insert(args.end(), paths.begin(), paths.end());
      break;
    case Form::kKMail:
      args = {"--composer"};
      // Two files give "--composer --attach /a --attach /b".
      for (const std::string& path : paths) args.insert(args.end(), {"--attach", path});
      break;
    case Form::kMailto:
      args = {MailtoAttachUrl(paths)};
      break;
  }
  return args;
}

}  // namespace

std::string MailFileUrl(const std::string& path) { return "file://" + PercentEncoded(path); }

std::string MailtoAttachUrl(const std::vector<std::string>& paths) {
  std::string url = "mailto:";
  for (size_t i = 0; i < paths.size(); ++i) url += (i == 0 ? "?attach=" : "&attach=") + PercentEncoded(MailFileUrl(paths[i]), ":");
  return url;
}

MailHandOn MailHandOnFor(const std::string& program, bool takesUrls, bool takesFiles,
                         const std::vector<std::string>& paths) {
  const std::string name = BaseName(program);
  for (const KnownMailer& known : kKnownMailers)
    if (name == known.executable) return {MailRoad::kCommand, ComposeArguments(known.form, paths)};
  if (takesUrls) return {MailRoad::kUrl, {MailtoAttachUrl(paths)}};
  if (takesFiles) return {MailRoad::kFiles, {}};
  return {};
}
