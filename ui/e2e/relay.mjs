// A relay between the browser and the host that a test can cut and mend: launched as the
// browser's proxy (launchBrowser({ proxy: { server: relay.server } })), it passes every request
// on to the host unchanged. Cut, it drops every connection it carries and every new one, so the
// page finds its host gone while the host itself runs on; mended, the host is there again.
import http from "node:http";

export async function startRelay(hostPort) {
  let open = true;
  const carried = new Set();
  const track = (socket) => {
    carried.add(socket);
    socket.once("close", () => carried.delete(socket));
  };
  const server = http.createServer((request, response) => {
    // A proxied request names its target in full; the browser's own traffic elsewhere (its
    // update checks) goes nowhere.
    const target = new URL(request.url);
    if (!open || target.host !== `127.0.0.1:${hostPort}`) {
      request.socket.destroy();
      return;
    }
    const upstream = http.request(
      {
        host: "127.0.0.1",
        port: hostPort,
        method: request.method,
        path: target.pathname + target.search,
        headers: request.headers,
      },
      (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      },
    );
    upstream.on("socket", track);
    upstream.on("error", () => request.socket.destroy());
    request.pipe(upstream);
  });
  server.on("connection", track);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    server: `http://127.0.0.1:${server.address().port}`,
    cut() {
      open = false;
      for (const socket of carried) socket.destroy();
    },
    mend() {
      open = true;
    },
    close: () =>
      new Promise((resolve) => {
        for (const socket of carried) socket.destroy();
        server.close(resolve);
      }),
  };
}
