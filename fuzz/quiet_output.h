// What the fuzz targets share to keep their output quiet: a stream buffer
// that drops everything (for the standard streams the printers and readers
// write to) and a message handler that drops every message. A flood of
// output would slow the fuzzer down and hide its own report.
#ifndef QUORVEL_FUZZ_QUIET_OUTPUT_H
#define QUORVEL_FUZZ_QUIET_OUTPUT_H

#include <streambuf>
#include <string>

#include <util/message.h>

class null_bufft : public std::streambuf
{
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

class null_message_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

#endif
