# Runs text-dialect patterns with Perl (flags i, s) over texts and prints every match's groups.
# After an empty match the search goes on one character further. Protocol: see
# regex_differential_test.cpp.
use strict;
use warnings;
use Encode qw(decode encode);

sub hex_to_text { return decode('UTF-8', pack('H*', $_[0])); }
sub text_to_hex { return unpack('H*', encode('UTF-8', $_[0])); }

open(my $in, '<', $ARGV[0]) or die "cannot read $ARGV[0]";
open(my $out, '>', $ARGV[1]) or die "cannot write $ARGV[1]";
my $regex;
while (my $line = <$in>) {
  chomp $line;
  if ($line =~ /^P (.*)$/) {
    my $pattern = hex_to_text($1);
    $regex = eval { qr/$pattern/is };
  } elsif ($line =~ /^T (.*)$/) {
    if (!defined $regex) { print $out "E\n"; next; }
    my $text = hex_to_text($1);
    my @matches;
    my $position = 0;
    while ($position <= length($text)) {
      pos($text) = $position;
      last unless $text =~ /$regex/g;
      my ($begin, $end) = ($-[0], $+[0]);
      my @groups = ('=' . text_to_hex(substr($text, $begin, $end - $begin)));
      for my $i (1 .. $#+) {
        push @groups, defined $-[$i] ? '=' . text_to_hex(substr($text, $-[$i], $+[$i] - $-[$i])) : '-';
      }
      push @matches, join(',', @groups);
      $position = $end == $begin ? $end + 1 : $end;
    }
    print $out join(' ', 'R', @matches), "\n";
  }
}
