#!/usr/bin/perl
# Writes a Windows icon file (.ico) holding the given square PNG pictures as they are, one image per
# size: Windows Vista and later (and Wine) read PNG images inside an icon at every size, so the
# project's own icon art goes in unchanged, alpha included, with no image tool at build time.
#   perl make-ico.pl OUT.ico 16x16.png 32x32.png ... 256x256.png
use strict;
use warnings;

my ($out, @pictures) = @ARGV;
die "usage: make-ico.pl OUT.ico PICTURE.png...\n" unless defined $out && @pictures;

my @images;
for my $path (@pictures) {
  open(my $in, '<:raw', $path) or die "make-ico.pl: cannot read $path: $!\n";
  my $data = do { local $/; <$in> };
  close $in;
  # The PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
  die "make-ico.pl: $path is not a PNG picture\n"
    unless length($data) > 24 && substr($data, 0, 8) eq "\x89PNG\r\n\x1a\n" && substr($data, 12, 4) eq 'IHDR';
  my ($width, $height) = unpack('NN', substr($data, 16, 8));
  die "make-ico.pl: $path is ${width}x$height; an icon image is square, at most 256 pixels\n"
    unless $width == $height && $width >= 1 && $width <= 256;
  push @images, { size => $width, data => $data };
}
@images = sort { $a->{size} <=> $b->{size} } @images;

# ICONDIR (reserved, type 1 = icon, count), then one 16-byte ICONDIRENTRY per image (a size of 256
# is written as 0), then the images.
my $offset = 6 + 16 * @images;
my $file = pack('vvv', 0, 1, scalar @images);
for my $image (@images) {
  my $size = $image->{size} == 256 ? 0 : $image->{size};
  $file .= pack('CCCCvvVV', $size, $size, 0, 0, 1, 32, length $image->{data}, $offset);
  $offset += length $image->{data};
}
$file .= $_->{data} for @images;

open(my $ico, '>:raw', "$out.tmp") or die "make-ico.pl: cannot write $out: $!\n";
print $ico $file or die "make-ico.pl: cannot write $out: $!\n";
close $ico or die "make-ico.pl: cannot write $out: $!\n";
rename("$out.tmp", $out) or die "make-ico.pl: cannot write $out: $!\n";
