#!/usr/bin/perl
# The archives that fresh_root_apt's made-up hosts name, served on
# 127.0.0.1 as an HTTP proxy would serve them (apt reaches every address
# through it, by http_proxy or a host's own proxy option), from the signed
# Release files in releases/. Only perl-base is needed.
#
#   perl host_apt_server.pl TABLE RELEASES
#
# Each line of TABLE: an address (host[:port]/path, no scheme) and what it
# serves there, the longest address that starts the request winning:
# - ROLE: RELEASES/ROLE/SUITE.InRelease at dists/SUITE/InRelease (404 for
#   any other file);
# - ROLE and a login, the value of the Authorization header it asks for;
#   without it, 401;
# - "down": 502, as a proxy answers for a host it cannot reach.
# Anything else is 404, and a CONNECT (https through the proxy) is 502.
#
# Once it listens it prints two ports on one line and closes its output:
# its own, and one that refuses every connection (a socket bound and never
# listening, held while it runs). It stops on SIGTERM, with the processes
# that serve open connections.
use strict;
use warnings;
use IO::Socket::INET;
use Socket;

my ($table, $releases) = @ARGV;
open my $in, '<', $table or die "host_apt_server: $table: $!\n";
my @routes;
while (<$in>) {
  chomp;
  next if /^\s*(#|$)/;
  my ($address, $role, $login) = split;
  push @routes, [$address, $role, $login];
}
close $in;
@routes = sort { length($b->[0]) <=> length($a->[0]) } @routes;

my $server = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 64, ReuseAddr => 1)
  or die "host_apt_server: cannot listen: $!\n";
socket(my $refusing, PF_INET, SOCK_STREAM, 0) or die "host_apt_server: socket: $!\n";
bind($refusing, sockaddr_in(0, inet_aton('127.0.0.1'))) or die "host_apt_server: bind: $!\n";
my ($refusing_port) = sockaddr_in(getsockname($refusing));
$| = 1;
print $server->sockport, " $refusing_port\n";
close STDOUT;

my %children;
$SIG{TERM} = sub { kill 'TERM', keys %children; exit 0 };
$SIG{CHLD} = sub { while ((my $pid = waitpid(-1, 1)) > 0) { delete $children{$pid} } };
while (1) {
  my $client = $server->accept or next;
  my $pid = fork;
  if (defined $pid && $pid == 0) {
    $SIG{TERM} = 'DEFAULT';
    close $server;
    serve($client);
    exit 0;
  }
  $children{$pid} = 1 if $pid;
  close $client;
}

sub reply {
  my ($client, $status, $body, @headers) = @_;
  print $client "HTTP/1.1 $status\r\n", map({ "$_\r\n" } @headers), 'Content-Length: ', length($body),
    "\r\nContent-Type: text/plain\r\n\r\n", $body;
}

# Requests one after the other on one connection, as apt sends them.
sub serve {
  my ($client) = @_;
  $client->autoflush(1);
  while (defined(my $line = <$client>)) {
    $line =~ s/\r?\n$//;
    next if $line eq '';
    my ($method, $target) = split / /, $line;
    my %header;
    while (defined(my $h = <$client>)) {
      $h =~ s/\r?\n$//;
      last if $h eq '';
      $header{lc $1} = $2 if $h =~ /^([^:]+):\s*(.*)$/;
    }
    if ($method eq 'CONNECT') {
      print $client "HTTP/1.1 502 Bad Gateway\r\n\r\n";
      return;
    }
    my $where = $target =~ m{^http://([^/]+)(/.*)?$} ? $1 . ($2 // '/') : ($header{host} // '') . $target;
    $where =~ s{^([^/]*):80/}{$1/};
    my ($route) = grep { index("$where/", "$_->[0]/") == 0 } @routes;
    if (!$route) {
      reply($client, '404 Not Found', "nothing at $where\n");
      next;
    }
    my ($address, $role, $login) = @$route;
    if ($role eq 'down') {
      reply($client, '502 Bad Gateway', "cannot reach $address\n");
      next;
    }
    if (defined $login && ($header{authorization} // '') ne "Basic $login") {
      reply($client, '401 Unauthorized', "login needed\n", 'WWW-Authenticate: Basic realm="archive"');
      next;
    }
    my $file = substr($where, length $address) =~ m{^/dists/([^/]+)/InRelease$} ? "$releases/$role/$1.InRelease" : '';
    if ($file eq '' || !open(my $fh, '<', $file)) {
      reply($client, '404 Not Found', "nothing at $where\n");
    } else {
      local $/;
      my $body = <$fh>;
      close $fh;
      reply($client, '200 OK', $body);
    }
  }
}
