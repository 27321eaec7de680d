#!/usr/bin/perl
# Points a 64-bit program's load-configuration directory (data directory 10 of its PE header) at the
# table its objects define as `_load_config_used`. The linker of Debian's MinGW (binutils 2.40) leaves
# the entry empty, so the loader would never read the table.
#   set-load-config.pl NM PROGRAM.exe
use strict;
use warnings;
no warnings "portable";  # 64-bit addresses

my ($nm, $program) = @ARGV;
die "usage: set-load-config.pl NM PROGRAM.exe\n" unless defined $program;

my ($address) = map { /^([0-9a-fA-F]+)\s+\S\s+_load_config_used$/ ? hex($1) : () } `"$nm" "$program"`;
die "set-load-config.pl: $program defines no _load_config_used\n" unless defined $address;

open(my $file, '+<:raw', $program) or die "set-load-config.pl: cannot open $program: $!\n";
my $read = sub {
  my ($offset, $length) = @_;
  seek($file, $offset, 0) or die;
  read($file, my $bytes, $length) == $length or die "set-load-config.pl: $program is cut short\n";
  return $bytes;
};
my $pe = unpack('V', $read->(0x3C, 4));
die "set-load-config.pl: $program is not a PE file\n" unless $read->($pe, 4) eq "PE\0\0";
my $optional = $pe + 24;
die "set-load-config.pl: $program is not a 64-bit program\n" unless unpack('v', $read->($optional, 2)) == 0x20B;
my ($low, $high) = unpack('VV', $read->($optional + 24, 8));
my $rva = $address - ($low + $high * 2**32);

# The table's own first field is its size; the section that holds it gives the file offset to read.
my $sections = unpack('v', $read->($pe + 6, 2));
my $optionalSize = unpack('v', $read->($pe + 20, 2));
my $size;
for my $i (0 .. $sections - 1) {
  my ($virtualSize, $virtualAddress, $rawSize, $rawOffset) = unpack('VVVV', $read->($optional + $optionalSize + 40 * $i + 8, 16));
  next unless $rva >= $virtualAddress && $rva < $virtualAddress + $rawSize;
  $size = unpack('V', $read->($rawOffset + $rva - $virtualAddress, 4));
}
die "set-load-config.pl: _load_config_used lies in no section of $program\n" unless defined $size;

seek($file, $optional + 112 + 10 * 8, 0) or die;
print $file pack('VV', $rva, $size);
close($file) or die;
